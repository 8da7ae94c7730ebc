/*
 * Runs one query for a workstation and turns its first row into a plain record that no longer
 * depends on the database. The statement is a common text plus one of two endings, chosen by
 * whether a scale item was asked for. A small reader over the open query converts each column to
 * the type its field needs, and five column tables let one routine fill the five serial port
 * blocks. Without a row, the record keeps its in-class defaults.
 */
#include "devices/TParametrizacaoPeriferico.h"

#include <QLocale>

#include "sql/Query.h"
#include "sql/SqlText.h"

namespace devices {

namespace {

// Follows the application's default QLocale and converts accented letters too: "ímpar" becomes
// "ÍMPAR", which the parity rule needs.
QString maiusculas(const QString& s) { return QLocale().toUpper(s); }

// Port names are compared and shown upper-cased; a path (which only this platform has) keeps
// its letter case, since the file system tells case apart.
QString nomePorta(const QString& s) { return s.contains(QLatin1Char('/')) ? s : maiusculas(s); }

// The columns of one device's serial settings in the loading statement.
struct ColunasSerial {
    const char* porta;
    const char* bitsSegundos;
    const char* bitsDados;
    const char* bitsParada;
    const char* paridade;
    const char* controleFluxo;
    bool paradaInteira;  // the classification device's stop bits are read as a whole number
};

// These tables are filled by position, so the names must stay in the member order of
// ColunasSerial; two swapped names would still compile and load the wrong column into a field.
constexpr ColunasSerial kSerialBalanca{"PORTA", "BITS_SEGUNDOS", "BITS_DADOS", "BITS_PARADA", "PARIDADE",
                                       "CONTROLE_FLUXO", false};
constexpr ColunasSerial kSerialLeitor{"PORTA_LEITOR", "BITS_SEGUNDOS_LEITOR", "BITS_DADOS_LEITOR",
                                      "BITS_PARADA_LEITOR", "PARIDADE_LEITOR", "CONTROLE_FLUXO_LEITOR", false};
constexpr ColunasSerial kSerialLeitor2{"PORTA_LEITOR_2", "BITS_SEGUNDOS_LEITOR_2", "BITS_DADOS_LEITOR_2",
                                       "BITS_PARADA_LEITOR_2", "PARIDADE_LEITOR_2", "CONTROLE_FLUXO_LEITOR_2", false};
constexpr ColunasSerial kSerialLeitorPH{"PORTA_LEITOR_PH", "BITS_SEGUNDOS_LEITOR_PH", "BITS_DADOS_LEITOR_PH",
                                        "BITS_PARADA_LEITOR_PH", "PARIDADE_LEITOR_PH", "CONTROLE_FLUXO_LEITOR_PH",
                                        false};
// The one table with the flag set: serial() reads these stop bits with inteiro(), the others with
// real(), which can carry 1.5.
constexpr ColunasSerial kSerialEquipClas{"EQUIP_CLAS_PORTA", "EQUIP_CLAS_BITS_SEGUNDOS", "EQUIP_CLAS_BITS_DADOS",
                                         "EQUIP_CLAS_BITS_PARADA", "EQUIP_CLAS_PARIDADE",
                                         "EQUIP_CLAS_CONTROLE_FLUXO", true};

// Typed access by column name to the row the query currently stands on. It copies nothing: the
// query must outlive it, and if the query moved, the same calls would give other values.
class Linha {
public:
    explicit Linha(const sql::Query& q) : q_(q) {}
    QString texto(const char* c) const { return q_.field(c).asString(); }
    std::int32_t inteiro(const char* c) const { return static_cast<std::int32_t>(q_.field(c).asInteger()); }
    // Keeps the low 16 bits as a signed number: 40000 becomes -25536. PortaTcpBalanca relies on
    // this to get a port back.
    std::int16_t pequeno(const char* c) const { return static_cast<std::int16_t>(q_.field(c).asInteger()); }
    double real(const char* c) const { return q_.field(c).asFloat(); }
    // Exactly 1 is true; 0, 2 and -1 are all false.
    bool um(const char* c) const { return inteiro(c) == 1; }
    // At most one character: "ABC" gives "A", and empty text stays empty, so users of the field
    // must not assume a character is there.
    QString primeiro(const char* c) const { return texto(c).left(1); }
    TParidadePeriferico paridade(const char* c) const { return ParidadeDoTexto(texto(c)); }
    TControleFluxo fluxo(const char* c) const { return ControleFluxoDoTexto(texto(c)); }
    TConfiguracaoSerial serial(const ColunasSerial& c) const {
        TConfiguracaoSerial s;
        s.PortaComunicacao = nomePorta(texto(c.porta));
        s.BitsSegundos = inteiro(c.bitsSegundos);
        s.BitsDados = inteiro(c.bitsDados);
        s.BitsParada = c.paradaInteira ? inteiro(c.bitsParada) : real(c.bitsParada);
        s.Paridade = paridade(c.paridade);
        s.ControleFluxo = fluxo(c.controleFluxo);
        return s;
    }

private:
    const sql::Query& q_;
};

// Needs a query standing on a row, which the caller checks first. Columns are fetched by name, so
// their order in the statement does not matter. An exception halfway leaves p partly filled with
// Parametrizado already true, but the loader's record is local and is not handed out in that
// state.
void preencher(TParametrizacaoPeriferico& p, const Linha& l) {
    p.Parametrizado = true;
    p.ArmazenaBuffer = l.um("ARMAZENA_BUFFER");
    p.Balanca = maiusculas(l.texto("NOME_MODELO_BALANCA"));
    p.TipoRotinaBalanca = maiusculas(l.texto("ROTINA"));
    p.SerialBalanca = l.serial(kSerialBalanca);
    p.TempoEspera = l.inteiro("SLEEP");
    p.CaracterEstab = l.primeiro("CARACTER_ESTAB");
    p.CaracterOsc = l.primeiro("CARACTER_ZERADA");
    p.MascaraStringPeso = l.texto("MASCARA_STRING_PESO");
    // These two start at 1 in an empty record, and the row's value replaces that even when it is
    // 0.
    p.UtilizaEstabilizacaoBalanca = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
    p.UtilizaEstabilizacaoBalancao = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
    p.TamanhoBuffer = l.inteiro("TAMANHO_BUFFER");
    p.TamanhoString = l.inteiro("TAMANHO_STRING");
    p.NumeroDecimais = l.inteiro("NUMERO_DECIMAIS");
    p.CaracterInicio = l.inteiro("INICIO_STRING");
    p.CaracterFim = l.inteiro("FIM_STRING");
    p.PosicoesInicioPeso = l.inteiro("POSICOES_PESO");
    p.PosicoesInicioEstab = l.inteiro("POSICOES_ESTAB");
    p.QuantidadeVerificacaoPeso = l.inteiro("QUANTIDADE_VERIFICACAO_PESO");
    p.VariacaoVerificacaoPeso = l.inteiro("VARIACAO_VERIFICACAO_PESO");
    p.IntervaloPeso = l.inteiro("INTERVALO_PESO");

    p.SerialLeitor = l.serial(kSerialLeitor);
    p.TipoLeitor = l.texto("TIPO_LEITOR");
    p.StringInicioLeitor = l.texto("STRING_INICIO_LEITOR");
    p.StringFimLeitor = l.texto("STRING_FIM_LEITOR");
    p.EnviarFeedBackLeitorSerial = l.inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");

    p.FormaEnvioPeso = l.inteiro("FORMA_ENVIO_PESO");
    p.PosicaoInicioIndicadorPesagem = l.inteiro("POSICAO_INICIO_SEQ_PESAGEM");
    p.TamanhoIndicadorPesagem = l.inteiro("TAMANHO_SEQ_PESAGEM");

    p.AtivaLeitor2 = l.inteiro("ATIVA_LEITOR_2");
    p.SerialLeitor2 = l.serial(kSerialLeitor2);
    p.TipoLeitor2 = l.texto("TIPO_LEITOR_2");
    p.StringInicioLeitor2 = l.texto("STRING_INICIO_LEITOR_2");
    p.StringFimLeitor2 = l.texto("STRING_FIM_LEITOR_2");
    p.EnviarFeedBackLeitorSerial2 = l.inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");

    p.SerialLeitorPH = l.serial(kSerialLeitorPH);
    p.TipoLeitorPH = l.texto("TIPO_LEITOR_PH");
    p.TerminalPossuiLeitorPH = l.inteiro("UTILIZA_LEITOR_PH");
    p.StringInicioLeitorPH = l.texto("STRING_INICIO_LEITOR_PH");
    p.StringFimLeitorPH = l.texto("STRING_FIM_LEITOR_PH");
    p.TamanhoMedicaoPH = l.inteiro("TAMANHO_MEDICAO_PH");
    p.PosicaoInicioMedicaoPH = l.inteiro("POSICAO_INICIO_MEDICAO_PH");
    p.NumeroDecimaisMedicaoPH = l.inteiro("NUMERO_DECIMAIS_MEDICAO_PH");

    p.UsaSpoolImpressaoEtiqueta = l.um("USA_SPOOL_IMPRESSAO_ETIQUETA");
    p.TerminalSemPortaSerial = l.inteiro("TERMINAL_SEM_PORTA_SERIAL");
    p.utilizaRFID = l.inteiro("UTILIZA_RFID");

    p.EquipClasConfirmacaoAuto = l.um("EQUIP_CLAS_CONFIRMACAO_AUTO");
    p.EquipClasCarcIniStr = l.texto("EQUIP_CLAS_CARC_INI_STR");
    p.EquipClasCarcFimStr = l.texto("EQUIP_CLAS_CARC_FIM_STR");
    p.SerialEquipClas = l.serial(kSerialEquipClas);
    p.PosicaoInicialToucinho = l.pequeno("EQUIP_CLAS_INICIO_TOUCINHO");
    p.TamanhoToucinho = l.pequeno("EQUIP_CLAS_TAMANHO_TOUCINHO");
    p.PosicaoInicialLombo = l.pequeno("EQUIP_CLAS_INICIO_LOMBO");
    p.TamanhoLombo = l.pequeno("EQUIP_CLAS_TAMANHO_LOMBO");
    p.PosicaoCarneMagra = l.pequeno("EQUIP_CLAS_INICIO_PCM");
    p.TamanhoCarneMagra = l.pequeno("EQUIP_CLAS_TAMANHO_PCM");

    p.ComandoLeituraPrix = l.pequeno("COMANDO_LEITURA_BALANCA");
    p.protocoloBalancaPrix = l.pequeno("PROTOCOLO_CAPTURA_PESO");
    p.trocarProdBalancaZerada = l.pequeno("TROCAR_PROD_BALANCA_ZERADA");
    p.protocoloCapturaPeso = l.pequeno("PROTOCOLO_CAPTURA_PESO");
    p.portaImpressora1 = l.texto("PORTA_IMPRESSORA_1");
    p.portaImpressora2 = l.texto("PORTA_IMPRESSORA_2");
    p.balancaComunicacao = l.texto("COMUNICACAO");
    p.balancaIP = l.texto("IP");
    p.balancaIpPorta = l.pequeno("IP_PORTA");
    p.terminalDIF = l.pequeno("TERMINAL_DIF");
    p.detectar_porta_serial = l.pequeno("DETECTAR_PORTA_SERIAL");
    // Wrapping a double gives both identifiers the real tag; a value from inteiro() would be
    // tagged as an integer.
    p.id_parametro_balanca_item = sql::Value(l.real("ID_PARAMETRO_BALANCA_ITEM"));
    p.id_parametro_balanca = sql::Value(l.real("ID_PARAMETRO_BALANCA"));
}

}  // namespace

// Compares whole words after upper-casing. ppEspaco is the result for anything else, including
// empty text and "IMPAR" without its accent, whereas a record that was never loaded holds
// ppNenhum.
TParidadePeriferico ParidadeDoTexto(const QString& texto) {
    const QString t = maiusculas(texto);
    if (t == QStringLiteral("NENHUM")) return ppNenhum;
    if (t == QStringLiteral("PAR")) return ppPar;
    if (t == QStringLiteral("ÍMPAR")) return ppImpar;
    if (t == QStringLiteral("MARCA")) return ppMarca;
    return ppEspaco;
}

// Unknown or empty text means cfNenhum, the same value an unloaded record has.
TControleFluxo ControleFluxoDoTexto(const QString& texto) {
    const QString t = maiusculas(texto);
    if (t == QStringLiteral("HARDWARE")) return cfHardware;
    if (t == QStringLiteral("SOFTWARE")) return cfSoftware;
    return cfNenhum;
}

// The cast adds 65536 to a negative field: -25536 gives 40000 again, while 0 to 32767 pass
// unchanged.
quint16 PortaTcpBalanca(const TParametrizacaoPeriferico& p) {
    return static_cast<quint16>(p.balancaIpPorta);
}

TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(int codigoEmpresa, const QString& estacao,
                                                           int itemBalanca) {
    TParametrizacaoPeriferico p;
    sql::Query q;
    q.setSql(sql::sqlText(QStringLiteral(":/devices/parametrizacao_periferico.sql")));
    // Any item other than 0, negative ones included, selects the ending for a specific item.
    q.addSql(sql::sqlText(itemBalanca != 0 ? QStringLiteral(":/devices/parametrizacao_periferico_item.sql")
                                           : QStringLiteral(":/devices/parametrizacao_periferico_padrao.sql")));
    q.setParam(QStringLiteral("NOME_ESTACAO"), estacao);
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    q.setParam(QStringLiteral("ITEM_BALANCA"), itemBalanca);
    q.open();
    // No row is a normal outcome, told by Parametrizado staying false. When several rows match,
    // only the first is used, so the order the statement gives them decides.
    if (q.eof()) return p;
    preencher(p, Linha(q));
    return p;
}

}  // namespace devices

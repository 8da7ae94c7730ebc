#pragma once
// A workstation's peripheral parameters: the station row's defaults for scales, bar-code readers,
// pH reader, classification device and printers, overridden by one scale item and its model.
#include <QString>
#include <cstdint>

#include "sql/Value.h"

namespace devices {

enum TParidadePeriferico : std::uint8_t { ppNenhum, ppPar, ppImpar, ppMarca, ppEspaco };
enum TControleFluxo : std::uint8_t { cfNenhum, cfHardware, cfSoftware };

// One serial device's settings. The record holds five: SerialBalanca (the scale), SerialLeitor and
// SerialLeitor2 (the bar-code readers), SerialLeitorPH (the pH reader) and SerialEquipClas (the
// classification device). The plant's flat field names add the device to the names here:
// BitsSegundosLeitor is SerialLeitor.BitsSegundos, EquipClasParidade is SerialEquipClas.Paridade.
struct TConfiguracaoSerial {
    QString PortaComunicacao;  // upper-cased, except a path
    std::int32_t BitsSegundos = 0;  // baud rate
    std::int32_t BitsDados = 0;
    double BitsParada = 0;  // 1, 1.5 or 2
    TParidadePeriferico Paridade = ppNenhum;
    TControleFluxo ControleFluxo = cfNenhum;

    bool operator==(const TConfiguracaoSerial&) const = default;
};

// Fields keep the widths of the plant's other users of the record: Integer 32-bit, SmallInt
// 16-bit (both signed), Double 64-bit. The two identifiers are tagged values: integer 0 until a
// row is loaded, then real numbers.
struct TParametrizacaoPeriferico {
    bool Parametrizado = false;
    bool ArmazenaBuffer = false;
    QString Balanca;
    QString TipoRotinaBalanca;
    TConfiguracaoSerial SerialBalanca;
    std::int32_t TempoEspera = 0;
    QString CaracterEstab;
    QString CaracterOsc;
    QString MascaraStringPeso;
    std::int32_t UtilizaEstabilizacaoBalanca = 1;
    std::int32_t UtilizaEstabilizacaoBalancao = 1;
    std::int32_t TamanhoBuffer = 0;
    std::int32_t TamanhoString = 0;
    std::int32_t NumeroDecimais = 0;
    std::int32_t CaracterInicio = 0;
    std::int32_t CaracterFim = 0;
    std::int32_t PosicoesInicioPeso = 0;
    std::int32_t PosicoesInicioEstab = 0;
    std::int32_t QuantidadeVerificacaoPeso = 0;
    double VariacaoVerificacaoPeso = 0;
    std::int32_t IntervaloPeso = 0;
    TConfiguracaoSerial SerialLeitor;
    QString TipoLeitor;
    QString StringInicioLeitor;
    QString StringFimLeitor;
    std::int32_t EnviarFeedBackLeitorSerial = 0;
    std::int32_t FormaEnvioPeso = 0;
    std::int32_t PosicaoInicioIndicadorPesagem = 0;
    std::int32_t TamanhoIndicadorPesagem = 0;
    std::int32_t AtivaLeitor2 = 0;
    TConfiguracaoSerial SerialLeitor2;
    QString TipoLeitor2;
    QString StringInicioLeitor2;
    QString StringFimLeitor2;
    std::int32_t EnviarFeedBackLeitorSerial2 = 0;
    TConfiguracaoSerial SerialLeitorPH;
    QString TipoLeitorPH;
    std::int32_t TerminalPossuiLeitorPH = 0;
    QString StringInicioLeitorPH;
    QString StringFimLeitorPH;
    std::int32_t TamanhoMedicaoPH = 0;
    std::int32_t PosicaoInicioMedicaoPH = 0;
    std::int32_t NumeroDecimaisMedicaoPH = 0;
    bool UsaSpoolImpressaoEtiqueta = false;
    std::int32_t TerminalSemPortaSerial = 0;
    std::int32_t utilizaRFID = 0;
    bool EquipClasConfirmacaoAuto = false;
    QString EquipClasCarcIniStr;
    QString EquipClasCarcFimStr;
    TConfiguracaoSerial SerialEquipClas;
    std::int16_t PosicaoInicialToucinho = 0;
    std::int16_t TamanhoToucinho = 0;
    std::int16_t PosicaoInicialLombo = 0;
    std::int16_t TamanhoLombo = 0;
    std::int16_t PosicaoCarneMagra = 0;
    std::int16_t TamanhoCarneMagra = 0;
    std::int16_t ComandoLeituraPrix = 0;
    std::int16_t protocoloBalancaPrix = 0;
    std::int16_t trocarProdBalancaZerada = 0;
    std::int16_t protocoloCapturaPeso = 0;
    QString portaImpressora1;
    QString portaImpressora2;
    QString balancaComunicacao;  // "S" serial scale, "I" network scale
    QString balancaIP;
    std::int16_t balancaIpPorta = 0;  // ports above 32767 read back negative; see PortaTcpBalanca
    std::int16_t terminalDIF = 0;
    std::int16_t detectar_porta_serial = 0;
    sql::Value id_parametro_balanca_item{0};
    sql::Value id_parametro_balanca{0};

    bool operator==(const TParametrizacaoPeriferico&) const = default;
};

// The parameters of one workstation and company, for one scale item (0: the station's default
// item, or the bare station row when it has no items). No row gives the defaults with
// Parametrizado false. Database errors propagate.
TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(int codigoEmpresa, const QString& estacao,
                                                           int itemBalanca);

// Text-to-enumeration rules of the parameter columns, after locale-aware upper-casing.
TParidadePeriferico ParidadeDoTexto(const QString& texto);
TControleFluxo ControleFluxoDoTexto(const QString& texto);

// The network scale's TCP port: the 16-bit field taken as unsigned, so that ports above 32767
// still reach the scale.
quint16 PortaTcpBalanca(const TParametrizacaoPeriferico& p);

}  // namespace devices

/*
 * Keeps a label as an ordered run of pieces, each marked as layout text or inserted value.
 * substituir() cuts markers out of layout pieces and puts value pieces in their place, and zpl()
 * feeds the run to EscritorZpl, which follows the commands in the layout text and escapes value
 * characters that would read as commands. The mark must survive every edit, since the joined text
 * no longer shows which "^" came from a value. Text whose layout pieces show no ZPL is simply
 * joined.
 */
#include "labels/TextoEtiqueta.h"

#include "platform/AnsiCodec.h"

namespace labels {

namespace {

// Writes a ZPL label: the layout's text as it stands, every value as text of its field. A field
// is held back from its ^FD to the end of its data, so that a ^FH can go before that ^FD when one
// of its values needs escapes.
class EscritorZpl {
public:
    explicit EscritorZpl(CodificacaoEtiqueta codificacao) : codificacao_(codificacao) {}

    void literal(const QString& t) {
        for (qsizetype i = 0; i < t.size();) {
            if (emDados_) {
                // Field data runs to the next format command.
                qsizetype fim = t.indexOf(circunflexo_, i);
                // Without a further prefix the field stays open, so the next piece, often a value,
                // still joins it.
                if (fim < 0) fim = t.size();
                if (fim > i) campo_.push_back({t.mid(i, fim - i), false});
                i = fim;
                // Closes the field but leaves i on the prefix, so the next turn handles that
                // command through comando().
                if (i < t.size()) fecharDados();
                continue;
            }
            i = comando(t, i);
        }
    }

    void valor(const QString& t) {
        if (emDados_) {
            campo_.push_back({t, true});
            return;
        }
        // Outside field data nothing prints: a prefix there could only start a command.
        for (const QChar c : t)
            if (!prefixo(c)) saida_ += c;
    }

    QString terminar() {
        // Writes out a field the text left open, which would otherwise be lost in campo_.
        if (emDados_) fecharDados();
        return saida_;
    }

private:
    struct Pedaco {
        QString texto;
        bool valor;
    };

    // The standard "^" and "~" count even after ^CC or ^CT chose others, so values have them
    // escaped or dropped in either case.
    bool prefixo(QChar c) const { return c == circunflexo_ || c == til_ || c == u'^' || c == u'~'; }

    // A command's one-character parameter (^FH, ^CC, ^CT): never a prefix or a line end.
    QChar parametro(const QString& t, qsizetype i) const {
        if (i >= t.size()) return {};
        const QChar c = t[i];
        return prefixo(c) || c == u'\r' || c == u'\n' ? QChar() : c;
    }

    // Copies the layout's text from i up to the next character that may need a look, noting the
    // commands that matter here; returns where to go on.
    qsizetype comando(const QString& t, qsizetype i) {
        const QChar c = t[i];
        if (c != circunflexo_ && c != til_) {
            saida_ += c;
            return i + 1;
        }
        // Near the end of the text this can be shorter than two characters, so fim below adds its
        // real size.
        const QString codigo = t.mid(i + 1, 2).toUpper();
        const bool formato = c == circunflexo_;
        if (formato && (codigo == QLatin1String("FD") || codigo == QLatin1String("FV"))) {
            // Points at the prefix of ^FD in saida_, where fecharDados() may insert ^FH. It holds
            // because nothing else is written to saida_ until the field closes.
            inicioFd_ = saida_.size();
            saida_ += t.mid(i, 3);
            emDados_ = true;
            return i + 3;
        }
        qsizetype fim = i + 1 + codigo.size();
        if (formato && codigo == QLatin1String("FH")) {
            const QChar p = parametro(t, fim);
            // The layout's own ^FH: its escape character applies to values too, "_" if none is
            // given.
            hex_ = true;
            hexNosso_ = false;
            escape_ = p.isNull() ? QChar(u'_') : p;
            if (!p.isNull()) ++fim;
        } else if (formato && (codigo == QLatin1String("FS") || codigo == QLatin1String("XA") ||
                               codigo == QLatin1String("XZ"))) {
            // Field end and label start or end cancel ^FH, so the next field begins without
            // escapes.
            hex_ = hexNosso_ = false;
        } else if (codigo == QLatin1String("CC") || codigo == QLatin1String("CT")) {
            // Later commands are recognised by the new prefix: after "^CC+", "+FD" opens a field.
            // Without a usable parameter the old prefix stays.
            const QChar p = parametro(t, fim);
            if (!p.isNull()) {
                (codigo == QLatin1String("CC") ? circunflexo_ : til_) = p;
                ++fim;
            }
        }
        saida_ += t.mid(i, fim - i);
        return fim;
    }

    // The escape character matters only while ^FH is in force; in a plain field "_" prints as
    // itself.
    bool precisaEscapar(const QString& t) const {
        for (const QChar c : t)
            if (prefixo(c) || (hex_ && c == escape_)) return true;
        return false;
    }

    // Replaces a character by the escape character and two hex digits for each byte in the label's
    // encoding: with "_", "A^B" becomes "A_5EB". With soEscape only the escape character itself is
    // replaced, so "L_1" becomes "L_5F1" and prefixes stay.
    QString escapar(const QString& t, bool soEscape) const {
        QString r;
        for (const QChar c : t) {
            if (c != escape_ && (soEscape || !prefixo(c))) {
                r += c;
                continue;
            }
            const QByteArray bytes =
                codificacao_ == CodificacaoEtiqueta::Utf8 ? QString(c).toUtf8() : platform::toAnsi(QString(c));
            for (const char b : bytes)
                r += escape_ + QStringLiteral("%1").arg(static_cast<uchar>(b), 2, 16, QLatin1Char('0')).toUpper();
        }
        return r;
    }

    // Writes the held field, unchanged if no value needs escapes. Otherwise "^FD" with the value
    // "A^B" comes out as "^FH^FDA_5EB", the ^FH being added only if the layout had none. Under the
    // layout's own ^FH its text is left alone, as it may already hold escapes.
    void fecharDados() {
        emDados_ = false;
        bool precisa = false;
        for (const Pedaco& p : campo_) precisa = precisa || (p.valor && precisaEscapar(p.texto));
        if (precisa && !hex_) {
            saida_.insert(inicioFd_, circunflexo_ + QStringLiteral("FH"));
            hex_ = hexNosso_ = true;
            // Set again because an earlier ^FH in the layout may have chosen another character.
            escape_ = u'_';
        }
        for (const Pedaco& p : campo_) {
            if (!precisa)
                saida_ += p.texto;
            else if (p.valor)
                saida_ += escapar(p.texto, false);
            else
                // The layout's own text was written for a field without ^FH.
                saida_ += hexNosso_ ? escapar(p.texto, true) : p.texto;
        }
        campo_.clear();
    }

    CodificacaoEtiqueta codificacao_;
    QChar circunflexo_ = u'^', til_ = u'~';
    bool hex_ = false;       // the field's data takes hexadecimal escapes
    bool hexNosso_ = false;  // through a ^FH added here
    QChar escape_ = u'_';
    bool emDados_ = false;
    qsizetype inicioFd_ = 0;
    std::vector<Pedaco> campo_;
    QString saida_;
};

bool espaco(const QString& t, qsizetype i) { return t[i].isSpace(); }

}  // namespace

void TextoEtiqueta::literal(const QString& texto) {
    if (!texto.isEmpty()) trechos_.push_back({texto, false});
}

void TextoEtiqueta::valor(const QString& texto) {
    if (!texto.isEmpty()) trechos_.push_back({texto, true});
}

void TextoEtiqueta::juntar(const TextoEtiqueta& outro) {
    trechos_.insert(trechos_.end(), outro.trechos_.begin(), outro.trechos_.end());
}

// Looks at layout pieces one by one, so a marker inside a value or split between pieces is not
// found. Letter case counts here, unlike in substituir().
bool TextoEtiqueta::contemNoModelo(const QString& marcador) const {
    for (const Trecho& t : trechos_)
        if (!t.valor && t.texto.contains(marcador, Qt::CaseSensitive)) return true;
    return false;
}

void TextoEtiqueta::substituir(const QString& marcador, const QString& valor) {
    // An empty marker would match at the same position forever.
    if (marcador.isEmpty()) return;
    std::vector<Trecho> novos;
    for (Trecho& t : trechos_) {
        if (t.valor) {
            // Values pass through unsearched, so marker-like text in a box's data is never
            // replaced.
            novos.push_back(std::move(t));
            continue;
        }
        // For "Lote #L kg" with marker "#L" and value "42", the match is at 5 and de moves to 7,
        // giving "Lote ", the value "42" and " kg". An empty value just removes the marker.
        qsizetype de = 0;
        for (qsizetype achado; (achado = t.texto.indexOf(marcador, de, Qt::CaseInsensitive)) >= 0;
             de = achado + marcador.size()) {
            if (achado > de) novos.push_back({t.texto.mid(de, achado - de), false});
            if (!valor.isEmpty()) novos.push_back({valor, true});
        }
        if (de < t.texto.size()) novos.push_back({t.texto.mid(de), false});
    }
    trechos_ = std::move(novos);
}

// Trims across pieces, values included: a piece that is all space is dropped and trimming goes on
// in its neighbour, so text of only spaces ends with no pieces.
void TextoEtiqueta::aparar() {
    while (!trechos_.empty()) {
        QString& t = trechos_.front().texto;
        qsizetype n = 0;
        while (n < t.size() && espaco(t, n)) ++n;
        t.remove(0, n);
        if (!t.isEmpty()) break;
        trechos_.erase(trechos_.begin());
    }
    while (!trechos_.empty()) {
        QString& t = trechos_.back().texto;
        qsizetype n = t.size();
        while (n > 0 && espaco(t, n - 1)) --n;
        t.truncate(n);
        if (!t.isEmpty()) break;
        trechos_.pop_back();
    }
}

QString TextoEtiqueta::simples() const {
    QString r;
    for (const Trecho& t : trechos_) r += t.texto;
    return r;
}

QString TextoEtiqueta::zpl(CodificacaoEtiqueta codificacao) const {
    // Only layout pieces decide, so a value containing "^XA" cannot turn plain text into ZPL. The
    // ^CC forms count because a layout that changes its prefix may write its start as "+XA".
    bool ehZpl = false;
    for (const Trecho& t : trechos_)
        ehZpl = ehZpl || (!t.valor && (t.texto.contains(QLatin1String("^XA"), Qt::CaseInsensitive) ||
                                       t.texto.contains(QLatin1String("^CC"), Qt::CaseInsensitive) ||
                                       t.texto.contains(QLatin1String("~CC"), Qt::CaseInsensitive)));
    if (!ehZpl) return simples();
    EscritorZpl escritor(codificacao);
    // One writer takes all pieces in order, since an open field, ^FH and changed prefixes carry
    // over from piece to piece.
    for (const Trecho& t : trechos_) t.valor ? escritor.valor(t.texto) : escritor.literal(t.texto);
    return escritor.terminar();
}

}  // namespace labels

#pragma once
// A label's text kept as the layout's own text and the values filled into it, so that a value
// (a product description, a scanned code, an error message) always prints as text: in a ZPL
// label a value never adds, ends or changes a command.
#include <QString>
#include <vector>

namespace labels {

// How the label's bytes leave the program: a hexadecimal escape spells the bytes of a character.
enum class CodificacaoEtiqueta { Utf8, Ansi };

class TextoEtiqueta {
public:
    TextoEtiqueta() = default;
    explicit TextoEtiqueta(const QString& modelo) { literal(modelo); }

    void literal(const QString& texto);  // the layout's own text
    void valor(const QString& texto);    // outside data
    void juntar(const TextoEtiqueta& outro);  // appends its pieces as they are

    // Whether the layout's own text holds marcador (exact letter case); values are not searched.
    bool contemNoModelo(const QString& marcador) const;
    // Every spelling of marcador (any letter case) in the layout's own text becomes valor.
    void substituir(const QString& marcador, const QString& valor);
    // Removes white space at both ends, as a trimmed line.
    void aparar();
    bool vazio() const { return trechos_.empty(); }

    // The pieces joined as they are, escaping nothing.
    QString simples() const;
    // The text for the printer. In a ZPL label (one holding ^XA) a value inside field data whose
    // characters could start a command is written as hexadecimal escapes: through the field's
    // own ^FH and its escape character, or a ^FH added right before that field's ^FD (the
    // field's own text then escapes its "_"). A field whose values need nothing stays byte for
    // byte as filled. A value outside field data (a command's parameter, a comment) loses the
    // command prefixes, which could never print. Any other text is joined as it is.
    QString zpl(CodificacaoEtiqueta codificacao) const;

private:
    struct Trecho {
        QString texto;
        bool valor = false;
    };
    std::vector<Trecho> trechos_;
};

}  // namespace labels

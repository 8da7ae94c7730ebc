#pragma once
// The comma-separated parameters of one command. An empty or missing parameter takes its default;
// one that is present but not what the command accepts throws ComandoInvalido.
#include <QByteArray>
#include <QList>

namespace zpl {

class Parametros {
public:
    explicit Parametros(const QByteArray& texto);

    int quantos() const { return static_cast<int>(partes_.size()); }
    bool vazio(int i) const;
    QByteArray texto(int i) const;
    int inteiro(int i, int padrao, int minimo, int maximo) const;
    double numero(int i, double padrao, double minimo, double maximo) const;
    // One letter out of the ones accepted (upper case), or the default.
    char letra(int i, char padrao, const char* aceitas) const;

private:
    QList<QByteArray> partes_;
};

}  // namespace zpl

#pragma once
// Why a box failed: the code of the plant's error table and what completes its text. The code is
// the error's identity (the journal, the row colour, the error label and the controller answer go
// by it); the operator text is rendered in one place, texto().
#include <QString>
#include <QStringList>

namespace station {

struct ErroCaixa {
    int codigo = 0;  // 0: the box has no error
    // What completes the code's text: the reader code of ERROR_0019, the order and the kilograms
    // of ERROR_0022, the exception's message of ERROR_9999.
    QStringList detalhe;

    bool vazio() const { return codigo == 0; }
    // The text the box is recorded with ("ERROR_0005: Código com ..."); empty without an error.
    QString texto() const;
    // The same code completed by one more detail.
    ErroCaixa com(const QString& mais) const;

    friend bool operator==(const ErroCaixa&, const ErroCaixa&) = default;
};

inline const ErroCaixa kErro0001{1, {}}, kErro0002{2, {}}, kErro0004{4, {}}, kErro0005{5, {}},
    kErro0006{6, {}}, kErro0008{8, {}}, kErro0009{9, {}}, kErro0010{10, {}}, kErro0011{11, {}},
    kErro0012{12, {}}, kErro0014{14, {}}, kErro0015{15, {}}, kErro0016{16, {}}, kErro0017{17, {}},
    kErro0018{18, {}}, kErro0019{19, {}}, kErro0020{20, {}}, kErro0021{21, {}}, kErro0023{23, {}},
    kErro0024{24, {}}, kErro0025{25, {}}, kErro0026{26, {}}, kErro0027{27, {}}, kErro9992{9992, {}},
    kErro9993{9993, {}}, kErro9994{9994, {}}, kErro9995{9995, {}}, kErro9996{9996, {}}, kErro9997{9997, {}},
    kErro9999{9999, {}};

// ERROR_0022 naming the order that still has weight to produce; restante in kg.
ErroCaixa Erro0022(const QString& idTabelaPcp, double restante);

// The code of a journal message as the plant's lists read it ("ERROR_0005: ..." gives 5); 0 when
// it carries no readable code. Only for rows read back from the database, which hold the text.
int CodigoDaMensagem(const QString& mensagem);

}  // namespace station

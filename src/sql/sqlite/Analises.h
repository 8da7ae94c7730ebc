#pragma once
// What the engine makes of a statement text before running it: an anonymous block, or the
// statement's SQLite translation. The same texts come back box after box, so each is analysed
// once per connection; the owner drops them all when the dialect's knowledge of the schema
// changes. Used under the connection's lock.
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

#include "sql/sqlite/OracleDialect.h"

namespace sql {

struct Analise {
    std::optional<oracle::AnonymousBlock> bloco;  // set for an anonymous block
    oracle::Translation traducao;                 // otherwise: the statement as SQLite runs it
};

class Analises {
public:
    // Texts kept at most; past it the cache starts again (the program's own statements are a few
    // hundred; ad-hoc texts must not grow it without end).
    static constexpr qsizetype kLimite = 2000;

    // The analysis of `texto`, made now if it is not kept. Throws sql::Error as translate does
    // (a text that fails is not kept).
    std::shared_ptr<const Analise> de(const QString& texto, const oracle::DialectOptions& dialeto);
    // The translation of a statement inside a block (never a block itself), kept the same way.
    std::shared_ptr<const oracle::Translation> traducao(const QString& texto, const oracle::DialectOptions& dialeto);
    void esquecer() {
        cache_.clear();
        passos_.clear();
    }
    qsizetype tamanho() const { return cache_.size() + passos_.size(); }

private:
    QHash<QString, std::shared_ptr<const Analise>> cache_;
    QHash<QString, std::shared_ptr<const oracle::Translation>> passos_;
};

}  // namespace sql

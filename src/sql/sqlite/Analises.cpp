#include "sql/sqlite/Analises.h"

namespace sql {

std::shared_ptr<const Analise> Analises::de(const QString& texto, const oracle::DialectOptions& dialeto) {
    if (const auto it = cache_.constFind(texto); it != cache_.cend()) return it.value();
    auto a = std::make_shared<Analise>();
    a->bloco = oracle::parseBlock(texto);
    if (!a->bloco) a->traducao = oracle::translate(texto, dialeto);
    if (cache_.size() >= kLimite) cache_.clear();
    cache_.insert(texto, a);
    return a;
}

std::shared_ptr<const oracle::Translation> Analises::traducao(const QString& texto,
                                                             const oracle::DialectOptions& dialeto) {
    if (const auto it = passos_.constFind(texto); it != passos_.cend()) return it.value();
    auto t = std::make_shared<const oracle::Translation>(oracle::translate(texto, dialeto));
    if (passos_.size() >= kLimite) passos_.clear();
    passos_.insert(texto, t);
    return t;
}

}  // namespace sql

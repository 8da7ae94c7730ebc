#include "sql/sqlite/Preparados.h"

namespace sql {

Preparados::Emprestado Preparados::tomar(const QString& sql, const QString& original) {
    // Headings and messages come from the program's text, so both name the statement.
    QString chave = original + QChar(0) + sql;
    if (auto it = livres_.find(chave); it != livres_.end()) {
        std::unique_ptr<SqliteStatement> st = std::move(it->second);
        livres_.erase(it);
        return Emprestado(*this, std::move(chave), std::move(st));
    }
    auto st = std::make_unique<SqliteStatement>(db_, sql, original);
    return Emprestado(*this, std::move(chave), std::move(st));
}

void Preparados::devolver(QString chave, std::unique_ptr<SqliteStatement> st) {
    if (!st) return;
    st->reset();
    if (livres_.size() >= static_cast<size_t>(kLimite)) livres_.clear();
    livres_.try_emplace(std::move(chave), std::move(st));
}

}  // namespace sql

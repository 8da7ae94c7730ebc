#pragma once
#include <QString>
#include <exception>
#include <stdexcept>

namespace sql {

// A failed statement: the database's message, plus the statement for the log.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& statement = {})
        : std::runtime_error(message.toStdString()), message_(message), statement_(statement) {}
    const QString& message() const { return message_; }
    const QString& statement() const { return statement_; }

private:
    QString message_;
    QString statement_;
};

// The database cannot answer now: locked by another session past the wait, its disk full, its
// storage failing or its connection gone. The statement did nothing and the same work may be
// tried again once the database answers; a station pauses on it instead of failing the box.
class UnavailableError : public Error {
public:
    using Error::Error;
};

// The database is locked by another session: the statement did nothing and may be tried again.
class BusyError : public UnavailableError {
public:
    using UnavailableError::UnavailableError;
};

// A database error as an operator reads it: the engine's text kept, introduced in Portuguese
// ("Erro no banco de dados: ..."). A text already introduced is left as it is.
QString operatorMessage(const QString& engineText);
// The same for any error: a sql::Error is introduced, anything else is its own text.
QString operatorMessage(const std::exception& error);

}  // namespace sql

#pragma once
#include <QString>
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

}  // namespace sql

#pragma once
// Command-line options of the line-device simulators: "--name value" pairs and "--name" switches.
#include <QByteArray>
#include <QHash>
#include <QStringList>

class SimLineOptions {
public:
    // Throws UsageError for an unknown or repeated option or a missing value.
    SimLineOptions(const QStringList& args, const QStringList& withValue, const QStringList& switches);

    bool has(const QString& name) const { return values_.contains(name); }
    QString text(const QString& name, const QString& fallback = {}) const;
    // Throw UsageError for a value that is no number or lies outside min..max.
    qint64 integer(const QString& name, qint64 fallback, qint64 min, qint64 max) const;
    double number(const QString& name, double fallback, double min, double max) const;
    // One character, as typed.
    QChar character(const QString& name, QChar fallback) const;

private:
    QHash<QString, QString> values_;
};

// A text typed on the command line with the escapes \r \n \t \\ and \xHH; throws UsageError.
QByteArray simUnescape(const QString& text);

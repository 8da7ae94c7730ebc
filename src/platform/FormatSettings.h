#pragma once
// Process-wide number and date format settings, read from any thread.
#include <QChar>
#include <QString>

namespace platform {

struct FormatSettings {
    QChar decimalSeparator{u'.'};
    QChar thousandSeparator{u','};
    QChar dateSeparator{u'/'};
    QChar timeSeparator{u':'};
    QString shortDateFormat{QStringLiteral("dd/mm/yyyy")};
    QString shortTimeFormat{QStringLiteral("hh:nn")};
    QString longTimeFormat{QStringLiteral("hh:nn:ss")};
    QString timeAmString{QStringLiteral("AM")};
    QString timePmString{QStringLiteral("PM")};

    // Separators of QLocale::system(), the rest at the defaults above (used at first use).
    static FormatSettings fromSystemLocale();

    bool operator==(const FormatSettings&) const = default;
};

// A copy of the current settings; the first call loads them from the system locale.
FormatSettings formatSettings();
void setFormatSettings(const FormatSettings& settings);

void setDecimalSeparator(QChar c);
void setThousandSeparator(QChar c);
void setShortDateFormat(const QString& format);

// Replaces settings for a scope (tests) and puts the previous ones back.
class FormatSettingsGuard {
public:
    FormatSettingsGuard();
    explicit FormatSettingsGuard(const FormatSettings& settings);
    ~FormatSettingsGuard();
    FormatSettingsGuard(const FormatSettingsGuard&) = delete;
    FormatSettingsGuard& operator=(const FormatSettingsGuard&) = delete;

private:
    FormatSettings saved_;
};

}  // namespace platform

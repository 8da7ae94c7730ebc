#include "FormatSettings.h"

#include <QLocale>
#include <mutex>
#include <optional>

namespace platform {
namespace {

std::mutex& settingsMutex() {
    static std::mutex m;
    return m;
}

// Guarded by settingsMutex(); empty until first use so the locale is read lazily.
std::optional<FormatSettings>& storage() {
    static std::optional<FormatSettings> s;
    return s;
}

FormatSettings& current() {
    auto& s = storage();
    if (!s) s = FormatSettings::fromSystemLocale();
    return *s;
}

QChar firstOr(const QString& text, QChar fallback) {
    return text.isEmpty() ? fallback : text.front();
}

}  // namespace

FormatSettings FormatSettings::fromSystemLocale() {
    const QLocale locale = QLocale::system();
    FormatSettings s;
    s.decimalSeparator = firstOr(locale.decimalPoint(), u'.');
    // Locales without grouping report an empty separator.
    s.thousandSeparator =
        firstOr(locale.groupSeparator(), s.decimalSeparator == u',' ? u'.' : u',');
    return s;
}

FormatSettings formatSettings() {
    std::lock_guard lock(settingsMutex());
    return current();
}

void setFormatSettings(const FormatSettings& settings) {
    std::lock_guard lock(settingsMutex());
    storage() = settings;
}

void setDecimalSeparator(QChar c) {
    std::lock_guard lock(settingsMutex());
    current().decimalSeparator = c;
}

void setThousandSeparator(QChar c) {
    std::lock_guard lock(settingsMutex());
    current().thousandSeparator = c;
}

void setShortDateFormat(const QString& format) {
    std::lock_guard lock(settingsMutex());
    current().shortDateFormat = format;
}

FormatSettingsGuard::FormatSettingsGuard() : saved_(formatSettings()) {}

FormatSettingsGuard::FormatSettingsGuard(const FormatSettings& settings)
    : saved_(formatSettings()) {
    setFormatSettings(settings);
}

FormatSettingsGuard::~FormatSettingsGuard() { setFormatSettings(saved_); }

}  // namespace platform

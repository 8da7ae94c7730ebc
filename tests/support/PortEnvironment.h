#pragma once
// Runs a test with its own temporary folder (so PORT.INI lands in <scratch>/tmp/VALDRONE/) and its
// own serial device folder (ESTEIRA_SERIAL_DIR), and with no operator messages recorded yet.
#include <QDir>
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "platform/MessageService.h"

class PortEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        save("TMPDIR", tmpdir_);
        save("ESTEIRA_SERIAL_DIR", serialDir_);
        QDir().mkpath(devices());
        QDir().mkpath(scratch.path("tmp"));
        qputenv("TMPDIR", scratch.path("tmp").toUtf8());
        qputenv("ESTEIRA_SERIAL_DIR", devices().toUtf8());
        platform::clearRecordedMessages();
    }
    void TearDown() override {
        restore("TMPDIR", tmpdir_);
        restore("ESTEIRA_SERIAL_DIR", serialDir_);
    }

    QString devices() const { return scratch.path("dev"); }
    QString portIni() const { return scratch.path("tmp/VALDRONE/PORT.INI"); }
    static std::vector<platform::RecordedMessage> messages() { return platform::recordedMessages(); }
    static platform::RecordedMessage warning(const QString& text) {
        return {platform::MessageKind::Warning, platform::kWarningCaption, text};
    }

    TempDir scratch;

private:
    struct Saved {
        bool set = false;
        QByteArray value;
    };
    static void save(const char* name, Saved& s) {
        s.set = qEnvironmentVariableIsSet(name);
        s.value = qgetenv(name);
    }
    static void restore(const char* name, const Saved& s) {
        if (s.set)
            qputenv(name, s.value);
        else
            qunsetenv(name);
    }
    Saved tmpdir_;
    Saved serialDir_;
};

#pragma once
// The text of a PDF page by page, through pdftotext -layout; runs of blanks made single.
// The tool is started with fork() rather than QProcess: QProcess's way of starting a child is
// invisible to ThreadSanitizer and leaves it reporting races that are not there.
#include <QFile>
#include <QStringList>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

inline QStringList pdfPages(const QString& pdf) {
    const QByteArray in = QFile::encodeName(pdf);
    const QByteArray out = in + ".txt";
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("pdftotext", "pdftotext", "-layout", in.constData(), out.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = -1;
    if (pid > 0) waitpid(pid, &status, 0);
    EXPECT_EQ(status, 0) << "pdftotext " << pdf.toStdString();
    QFile file(QFile::decodeName(out));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList pages = QString::fromUtf8(file.readAll()).split(u'\f');
    for (QString& page : pages) page = page.simplified();
    pages.removeAll(QString());
    return pages;
}

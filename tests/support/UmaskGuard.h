#pragma once
// The process's file-creation mask for one test, the previous one back afterwards: files that the
// program creates must get their modes whatever mask the station runs with.
#include <sys/stat.h>
#include <sys/types.h>

#include <QFile>
#include <QString>

class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mascara) : antes_(::umask(mascara)) {}
    ~UmaskGuard() { ::umask(antes_); }
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t antes_;
};

// The permission bits of a file or folder; -1 when it is not there.
inline int modoDe(const QString& caminho) {
    struct stat st {};
    if (::lstat(QFile::encodeName(caminho).constData(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

#pragma once
// Where the module finds what it needs to connect by itself: the server, the user and the
// secrets. Kept in the deployment's settings file, never in the code, never logged.
#include <QString>

namespace host {

struct DeploymentSettings {
    QString driver = "sqlite";
    QString serverName;    // sqlite: the plant database file
    QString userName = "korva$admin";
    QString password;
    QString rolePassword;

    // $ESTEIRA_CONFIG, else esteira/esteira.ini in the user's configuration folder.
    static DeploymentSettings load();
};

}  // namespace host

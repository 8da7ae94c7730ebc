#include "host/DeploymentSettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace host {

DeploymentSettings DeploymentSettings::load() {
    QString path = qEnvironmentVariable("ESTEIRA_CONFIG");
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/esteira/esteira.ini";
    QSettings s(path, QSettings::IniFormat);
    DeploymentSettings d;
    s.beginGroup("database");
    d.driver = s.value("driver", d.driver).toString();
    d.serverName = s.value("server_name").toString();
    d.userName = s.value("user_name", d.userName).toString();
    d.password = s.value("password").toString();
    d.rolePassword = s.value("role_password").toString();
    return d;
}

}  // namespace host

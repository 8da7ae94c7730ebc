#pragma once
// The module's single database session ("Data_Base") and its language choice.
#include <QObject>
#include <QString>
#include <memory>

#include "sql/Database.h"

namespace host {

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    explicit TDataModule_Library(QObject* parent = nullptr);
    ~TDataModule_Library() override;

    sql::Database& Database1() { return database_; }

    // The host's session parameters as "name=value" lines in n_value order; the rows are
    // consumed.
    QString LerParametrosSessao();
    void SetEmpresa(double empresa);

    int language() const { return language_; }
    void setLanguage(int language) { language_ = language; }

    // The parameters the database uses when it connects by itself.
    static QStringList storedParams();

private:
    void Database1AfterConnect(sql::Database& db, const std::shared_ptr<sql::Connection>& conn);
    void DataModuleCreate();

    sql::Database database_{"Data_Base"};
    int language_ = Portuguese;
};

extern TDataModule_Library* DataModule_Library;

}  // namespace host

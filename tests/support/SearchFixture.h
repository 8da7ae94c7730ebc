#pragma once
// A plant database with a small table of items to search.
#include "support/PlantFixture.h"
#include "platform/MessageService.h"

class SearchFixture : public PlantFixture {
protected:
    void SetUp() override {
        PlantFixture::SetUp();
        platform::setInteractive(false);
        platform::clearRecordedMessages();
        exec("create table pesquisa_item (codigo integer, descricao varchar(60), ativo integer, sel integer)");
        const struct {
            int codigo;
            const char* descricao;  // nullptr: null
            int ativo;
        } items[] = {
            {1, "Picanha", 1},
            {2, "Alcatra", 1},
            {3, "Costela O'Brien", 1},
            {4, "Fraldinha 50% gordura", 0},
            {5, "Acém", 0},
            {6, "maminha", 1},
            {7, nullptr, 1},
        };
        for (const auto& i : items)
            exec("insert into pesquisa_item (codigo, descricao, ativo, sel) values (:c, :d, :a, 0)",
                 {{"c", i.codigo}, {"d", i.descricao ? sql::Value(QString::fromUtf8(i.descricao)) : sql::Value()},
                  {"a", i.ativo}});
    }
    void TearDown() override {
        platform::resetInteractive();
        platform::clearRecordedMessages();
    }
};

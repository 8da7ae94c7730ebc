#pragma once
// Undoing the box a label job wrote when its label was not produced.
#include <QString>

#include "labels/JobContext.h"

namespace labels {

// Takes the job's box (idLoteEntradaGerado) off its shelf, deletes its row with the reason
// motivo ("NN-" + text, kept by the box package), brings back the box it reprocessed, and
// commits. Only the parts the job itself wrote are undone. Errors reach the caller.
void CancelarLoteEntrada(JobContext& job, const QString& motivo);

// The same; restaurarReprocessado false leaves the reprocessed box alone, for a label that
// failed before it retired that box.
void CancelarLoteEntrada(JobContext& job, const QString& motivo, bool restaurarReprocessado);

// Deletes a box row that the caller wrote itself (a station's box whose label did not go out),
// with the reason, and commits. Errors reach the caller.
void CancelarCaixaGravada(const QString& banco, const sql::Value& idLoteEntrada, const QString& motivo);

}  // namespace labels

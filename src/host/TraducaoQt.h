#pragma once
// Qt's own texts (standard buttons, the print dialog) in the session's language, from the
// translations the system ships.
namespace host {

// Installs the translation of the module's language (TDataModule_Library::Language), replacing
// the one installed before; English, or a language without a translation file, removes it.
void InstalarTraducaoQt(int language);
void RemoverTraducaoQt();

}  // namespace host

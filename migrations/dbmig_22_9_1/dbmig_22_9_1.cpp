// Release 22.9.1: a log for the queue of e-CAC payment captures.

#include "frame/frame.h"

namespace {

void AlterarFILACAPTURAPGTOECACECriarLog(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // The notice goes before the deletion, while the column and what it holds can still be read.
  AvisarExclusaoCampo(dm, "FILACAPTURAPGTOECAC", "MENSAGERIAAPI");
  dm.IncProgresso("Removendo campo MENSAGERIAAPI da tabela FILACAPTURAPGTOECAC...");
  dm.DeletarCampo("FILACAPTURAPGTOECAC", "MENSAGERIAAPI");
  dm.IncProgresso("Criando campo DATAHORALOG na tabela FILACAPTURAPGTOECAC...");
  dm.CriarCampo("FILACAPTURAPGTOECAC", "DATAHORALOG", Timestamp, {.position = 9});
  dm.IncProgresso("Criando tabela FILACAPTURAPGTOECACLOG...");
  // The key is that of the queue row plus SEQLOG, so one queue row can have many log lines,
  // numbered within it.
  CriarTabela(dm, "FILACAPTURAPGTOECACLOG", "CODIGOEMPRESA, CODIGOESTAB, SEQ, SEQLOG",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"SEQ", Integer, NotNull},
                  {"SEQLOG", Integer, NotNull},
                  {"LOGFILA", Varchar(4000)},
              });
  dm.IncProgresso("Criando chave estrangeira FKFILACAPTURAPGTOECACLOG na tabela FILACAPTURAPGTOECACLOG...");
  // Created after the table and over the first three key columns, so a log line cannot exist
  // without its queue row. No delete rule is passed here.
  CriarChaveEstrangeira(dm, "FILACAPTURAPGTOECACLOG", "FKFILACAPTURAPGTOECACLOG", "CODIGOEMPRESA, CODIGOESTAB, SEQ",
                        "FILACAPTURAPGTOECAC");
}

void ConverterECAC(TnDMConvBase& dm) { AlterarFILACAPTURAPGTOECACECriarLog(dm); }

}  // namespace

// The version that this release follows, as the number that VerStrToLongWord makes of its four
// parts.
std::uint32_t Anterior() { return VerStrToLongWord("22.9.0.0", 4); }

void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterECAC}); }

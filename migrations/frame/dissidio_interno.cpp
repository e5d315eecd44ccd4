/*
 * Seeds a union and an agreement, both with code 0, then adds a mandatory agreement column to
 * SINDNORMATIVO. The rows go in first, in their own transaction, because the column's fill points
 * existing rules at agreement 0 and the foreign key, created last, needs that row to exist.
 */
#include "frame/dissidio_interno.h"

namespace {

constexpr TDate desdeSempre = 1900y / 1 / 1;

}  // namespace

void InserirSindicatoZero(TnDMConvBase& dm, std::string_view nome) {
  // With the key violation tolerated, a union already stored under code 0 keeps its own name and
  // data.
  dm.ExecutarSQL(
      MontarInsert("SINDICATO", "CODIGOSIND, NOMESIND, DATAINICIAL, SIGLASIND, PATRONAL, INSCRFEDERAL, TIPOENTID",
                   {0, nome, desdeSempre, "TIS", 0, "00.000.000/0000-00", 1}),
      {neKeyViolation});
}

void InserirDissidioZero(TnDMConvBase& dm) {
  dm.ExecutarSQL(
      MontarInsert("SINDDISSIDIO",
                   "CODIGOSINDDISSIDIO, CODIGOSINDICATO, DESCRICAO, DATABASECALC, DATAHOMOLOGACAO, OBSERVACAO, "
                   "COMPETINI, COMPETFIM, PERCAJUSTESAL",
                   {0, 0, "Dissídio - Tratamento interno do sistema", desdeSempre, desdeSempre,
                    "Dissídio para carga inicial do sistema e compatibilidade", desdeSempre, desdeSempre, 100}),
      {neKeyViolation});
}

void VincularNormativosAoDissidioZero(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo Registro na Tabela Sindicato...");
  EmTransacao(dm, [&] {
    // The union precedes the agreement, whose CODIGOSINDICATO of 0 refers to it.
    InserirSindicatoZero(dm);
    InserirDissidioZero(dm);
  });

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGOSINDDISSIDIO na tabela SINDNORMATIVO...");
  dm.CriarCampo("SINDNORMATIVO", "CODIGOSINDDISSIDIO", Integer,
                {.position = 11,
                 .notNull = true,
                 .fill = "UPDATE SINDNORMATIVO SET CODIGOSINDDISSIDIO = 0 WHERE CODIGOSINDDISSIDIO IS NULL"});
  dm.IncProgresso("Criando constraint FKSINDNORMATIVOSINDDISSIDIO na tabela SINDNORMATIVO...");
  // The cascade means that deleting an agreement also deletes its normative rules, including those
  // the fill tied to agreement 0.
  CriarChaveEstrangeira(dm, "SINDNORMATIVO", "FKSINDNORMATIVOSINDDISSIDIO", "CODIGOSINDDISSIDIO", "SINDDISSIDIO",
                        {.onDelete = Cascade, .onUpdate = Restrict});
}

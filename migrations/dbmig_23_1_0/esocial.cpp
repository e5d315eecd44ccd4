/*
 * Prepares the database for the eSocial events S-3500 and S-5501: tables for their data, their
 * rows in the precedence table ESOCIALPRECED, and the phase-in dates. The tables hang by cascading
 * foreign keys from the transaction or the returned event, so their rows go when the parent goes.
 * The two events first get provisional places in ESOCIALPRECED, and ReordenarPrecedencia, which
 * has to run after both inserts, then gives the listed events their final ORDEM. The inserts
 * tolerate key violations, so rows that already exist are kept.
 */
#include "host/esocial.h"

#include "passos.h"

void CriarTabelaDadosS3500(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela ESOCIALDADOSS3500...");
  CriarTabela(dm, "ESOCIALDADOSS3500", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESOCIALTRANSACAOEXC",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
                  {"CODIGOESOCIALTRANSACAOEXC", Numeric(18), NotNull},
                  {"NRPROCTRAB", Varchar(20)},
                  {"CPFTRAB", Varchar(14)},
                  {"DATAPGTO", Date},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKESOCIALDADOSS3500TRANSACAO...");
  // Covers only the first two key columns. CODIGOESOCIALTRANSACAOEXC is part of the primary key
  // but is tied to no table here, so deleting the transaction it names does not cascade to these
  // rows.
  CriarChaveEstrangeira(dm, "ESOCIALDADOSS3500", "FKESOCIALDADOSS3500TRANSACAO",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO", "ESOCIALTRANSACAO", {.onDelete = Cascade});
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Índice IDXESOCIALDADOSS3500CPFTRAB...");
  // This index and the two after it begin with CODIGOEMPRESA, so they serve searches within one
  // company.
  dm.CriarIndice("IDXESOCIALDADOSS3500CPFTRAB", "ESOCIALDADOSS3500", Asc, "CODIGOEMPRESA, CPFTRAB");
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Índice IDXESOCIALDADOSS3500DATAPGTO...");
  dm.CriarIndice("IDXESOCIALDADOSS3500DATAPGTO", "ESOCIALDADOSS3500", Asc, "CODIGOEMPRESA, DATAPGTO");
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Índice IDXESOCIALDADOSS3500NRPROCTRAB...");
  dm.CriarIndice("IDXESOCIALDADOSS3500NRPROCTRAB", "ESOCIALDADOSS3500", Asc, "CODIGOEMPRESA, NRPROCTRAB");
}

void InserirPrecedenciaS3500(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registro S-3500 na tabela ESOCIALPRECED...");
  // Without this return a second run would shift every event once more, even though the insert
  // itself would do no harm.
  if (nDMSQLDataSet.PegarTemRegistro("ESOCIALPRECED", "ESCRITURACAO", "EVENTO = 'S-3500'")) return;
  EmTransacao(dm, [&] {
    // Makes room at place 1: events at 1, 2 and 98 move to 2, 3 and 99, while those at 0 and 99
    // stay. It shares a transaction with the insert, so the gap is never left without its event.
    dm.ExecutarSQL(
        "UPDATE ESOCIALPRECED SET ORDEM = ORDEM + 1 "
        "WHERE (ESCRITURACAO = 1) AND (ORDEM > 0) AND (ORDEM < 99) AND ({LEFT(EVENTO, 1)} = 'S')",
        {neKeyViolation});
    // Takes the place just freed, the same one that ReordenarPrecedencia gives it later.
    dm.ExecutarSQL(
        MontarInsert("ESOCIALPRECED", "ESCRITURACAO, EVENTO, ORDEM, UTILIZANOVAESTRUTURADADOS", {1, "S-3500", 1, 1}),
        {neKeyViolation});
  });
}

// Builds a header table and three detail tables. The header must exist first, since each detail
// has a foreign key to it; deleting a row of ESOCIALEVENTORETORNO thus removes the header and,
// through it, the details.
void CriarTabelasRetornoS5501(TnDMConvBase& dm) {
  // The leading columns of the three detail tables. The header lists its own, as it has no
  // SEQEVENTO.
  const std::vector<Coluna> chave{
      {"CODIGOEMPRESA", Smallint, NotNull},
      {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
      {"EVENTO", Varchar(30), NotNull},
      {"SEQEVENTO", Integer, NotNull},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela ESOCIALEVENTORETORNO5501...");
  // One row for each company, transaction and event. IDEVENTO is outside this key, yet it is
  // mandatory because the foreign key to ESOCIALEVENTORETORNO includes it.
  CriarTabela(dm, "ESOCIALEVENTORETORNO5501", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
                  {"EVENTO", Varchar(30), NotNull},
                  {"IDEVENTO", Varchar(36), NotNull},
                  {"NRRECARQBASE", Varchar(23), NotNull},
                  {"TPINSCEMPREGADOR", Smallint, NotNull},
                  {"NRINSCEMPREGADOR", Varchar(15), NotNull},
                  {"NRPROCTRAB", Varchar(20), NotNull},
                  {"PERAPUR", Date, NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKEVENTORETORNO5501EVENTORET...");
  CriarChaveEstrangeira(dm, "ESOCIALEVENTORETORNO5501", "FKEVENTORETORNO5501EVENTORET",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, IDEVENTO", "ESOCIALEVENTORETORNO",
                        {.onDelete = Cascade});

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela ESOCIALRET5501INFOTRIBUTOS...");
  CriarTabela(dm, "ESOCIALRET5501INFOTRIBUTOS", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQEVENTO",
              chave + std::vector<Coluna>{
                          {"PERREF", Date, NotNull},
                      });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKEVRET5501INFOTRIBUTOS...");
  CriarChaveEstrangeira(dm, "ESOCIALRET5501INFOTRIBUTOS", "FKEVRET5501INFOTRIBUTOS",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO", "ESOCIALEVENTORETORNO5501",
                        {.onDelete = Cascade});

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela ESOCIALRET5501INFOCRCONTRIB...");
  // Hangs from the header and not from ESOCIALRET5501INFOTRIBUTOS, so it carries a PERREF of its
  // own; SEQEVENTO is no link between the two tables.
  CriarTabela(dm, "ESOCIALRET5501INFOCRCONTRIB", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQEVENTO",
              chave + std::vector<Coluna>{
                          {"PERREF", Date, NotNull},
                          {"TPCR", Varchar(6), NotNull},
                          {"VRCR", Numeric(14, 2), NotNull},
                      });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKEVRET5501INFOCRCONTRIB...");
  CriarChaveEstrangeira(dm, "ESOCIALRET5501INFOCRCONTRIB", "FKEVRET5501INFOCRCONTRIB",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO", "ESOCIALEVENTORETORNO5501",
                        {.onDelete = Cascade});

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela ESOCIALRET5501INFOCRIRRF...");
  // Has no PERREF, unlike the contributions: these amounts are kept for the event as a whole.
  CriarTabela(dm, "ESOCIALRET5501INFOCRIRRF", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQEVENTO",
              chave + std::vector<Coluna>{
                          {"TPCR", Varchar(6), NotNull},
                          {"VRCR", Numeric(14, 2), NotNull},
                      });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKEVRET5501INFOCRIRRF...");
  CriarChaveEstrangeira(dm, "ESOCIALRET5501INFOCRIRRF", "FKEVRET5501INFOCRIRRF",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO", "ESOCIALEVENTORETORNO5501",
                        {.onDelete = Cascade});
}

// Unlike S-3500, this event goes in at 50 without shifting others, so it may share that place
// until ReordenarPrecedencia moves it to 35.
void InserirPrecedenciaS5501(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registro S-5501 na tabela ESOCIALPRECED...");
  if (nDMSQLDataSet.PegarTemRegistro("ESOCIALPRECED", "ESCRITURACAO", "EVENTO = 'S-5501'")) return;
  ExecutarEmTransacao(
      dm, MontarInsert("ESOCIALPRECED", "ESCRITURACAO, EVENTO, ORDEM, UTILIZANOVAESTRUTURADADOS", {1, "S-5501", 50, 1}),
      {neKeyViolation});
}

// Adds ten rows: phases 1 to 9 for environment 1, dated 2023, and phase 1 alone for environment 2,
// dated 2022.
void InserirFaseamentoProcessoTrabalhista(TnDMConvBase& dm) {
  // Only the year varies: 2023 gives a DATAENVIO of 16 January 2023 and a DATA of 1 January 2023.
  // The values follow the order of the column list, where DATAENVIO comes first.
  const auto inserir = [&](int ambiente, int faseamento, std::chrono::year ano) {
    dm.ExecutarSQL(MontarInsert("ESOCIALFASEAMENTO", "TIPOAMBIENTE, CODIGOFASEAMENTO, TIPOEVENTO, DATAENVIO, DATA",
                                {ambiente, faseamento, 5, ano / 1 / 16, ano / 1 / 1}),
                   {neKeyViolation});
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando Tipo do Campo OBSERVACAO na Tabela PROCTRABOBSERVACOES...");
  dm.MudarTipoCampo("PROCTRABOBSERVACOES", "OBSERVACAO", Varchar(255));
  dm.IncProgresso("Inserindo registros na Tabela ESOCIALFASEAMENTO...");
  EmTransacao(dm, [&] {
    for (int faseamento = 1; faseamento <= 9; ++faseamento) inserir(1, faseamento, 2023y);
    inserir(2, 1, 2022y);
  });
}

void CriarCampoCategoriaOrigem(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Adicionando o campo CATEGORIG na tabela PROCTRABINFOCONTRATO...");
  // Nullable, so contracts already stored need no value.
  dm.CriarCampo("PROCTRABINFOCONTRATO", "CATEGORIG", Smallint, {.position = 44});
}

// Drops the key before creating it again, because the name must be free. The new one deletes the
// ESTABSIND rows along with their ESTABCONTRIBSINDPER row.
void RefazerChaveEstabSind(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando chave FKESTABSINDESTABCONTRIBSINDPER...");
  dm.DeletarCONSTRAINTS("ESTABSIND", "FKESTABSINDESTABCONTRIBSINDPER");
  dm.Reconectar(10, false);
  dm.IncProgresso("Recriando chave FKESTABSINDESTABCONTRIBSINDPER...");
  CriarChaveEstrangeira(dm, "ESTABSIND", "FKESTABSINDESTABCONTRIBSINDPER", "CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL",
                        "ESTABCONTRIBSINDPER", {.onDelete = Cascade});
}

// Sets absolute places, so it can be repeated with the same result. The updates filter by event
// alone, whatever the ESCRITURACAO, and an event in neither list keeps its ORDEM.
void ReordenarPrecedencia(TnDMConvBase& dm) {
  using enum TneSocialEvento;
  // The position in this list is the ORDEM: S3000 gets 0, S3500 gets 1 and S5501, the last of the
  // 36, gets 35. Inserting an event in the middle moves all those after it.
  constexpr std::array emOrdem{S3000, S3500, S1000, S1070, S1005, S1010, S1020, S2190, S2200, S2300, S2210, S2206,
                               S2306, S2299, S2399, S2230, S2298, S1200, S1210, S1260, S1270, S1280, S1299, S1298,
                               S2205, S2500, S2501, S2220, S2240, S5001, S5002, S5003, S5011, S5012, S5013, S5501};
  // These share place 99. None is in the list above; one that was in both would end with its
  // numbered place, as those updates come later.
  const std::vector porUltimo{S1030, S1035, S1040, S1050, S1060, S1080, S1202, S1207, S1250,
                              S1295, S1300, S2100, S2241, S2250, S2260, S2400, S4000};

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Registros da Tabela ESOCIALPRECED...");
  TConvBlockCommand lote;
  EmTransacao(dm, [&] {
    lote.AddCommand("UPDATE ESOCIALPRECED SET ORDEM = 99 WHERE EVENTO IN " +
                    TnEsocialEventoEnum::ValorParaSQL(porUltimo, TnTypeInfo::Descricao));
    // Counts from 0 and goes up once for each event, even if the table has no row for it, so the
    // stored places may have gaps.
    for (int ordem = 0; TneSocialEvento evento : emOrdem) {
      lote.AddCommand(Format("UPDATE ESOCIALPRECED SET ORDEM = %d WHERE EVENTO = %s", ordem++,
                             TnEsocialEventoEnum::ValorParaSQL(evento, TnTypeInfo::Descricao)));
    }
    // Sends all the updates in one transaction, so a failure cannot leave the old and the new
    // order mixed.
    lote.ExecutarCommands();
  });
}

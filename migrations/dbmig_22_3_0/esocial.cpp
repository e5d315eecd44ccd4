/*
 * Brings the eSocial tables to this release: dose units, two return columns, pay items linked to
 * companies, and the portability table with its origin column. ConverterESocial runs the first
 * four steps and ConverterFolha the last two. The steps share no state beyond the database, and
 * the inserts pass over codes and links that are already there.
 */
#include "frame/leiaute_esocial.h"
#include "passos.h"

void AtualizarUnidadesDeDose(TnDMConvBase& dm) {
  struct Unidade {
    int codigo;
    std::string_view descricao;
  };
  const TextoDoCodigo corrigidas[]{
      {6, "metro por segundo elevado a 1,75 (m/s1,75)"},
      {27, "milijoule por centímetro quadrado (mJ/cm2)"},
      {29, "milhão de partículas por decímetro cúbico (mppdc)"},
  };
  constexpr Unidade novas[]{
      {7, "parte de vapor ou gás por milhão de partes de ar contaminado (ppm)"},
      {28, "milisievert (mSv)"},
      {30, "umidade relativa do ar (UR (%))"},
  };

  dm.Reconectar(10, false);
  // A database without this table or column skips the step before any progress text is shown.
  if (!dm.TabelaCampoExiste("DOSEUNIDMEDIDAAGENTE", "CODIGODOSEUNIDADE")) return;
  dm.IncProgresso("Atualizando/Inserindo registros da tabela DOSEUNIDMEDIDAAGENTE...");
  EmTransacao(dm, [&] {
    AtualizarTextosDosCodigos(dm, {"DOSEUNIDMEDIDAAGENTE", "CODIGODOSEUNIDADE", "DESCRICAODOSEUNIDADE"}, corrigidas);
    // A code that the table already has meets a key violation, which is let pass, so its row stays
    // as it is.
    for (const auto& [codigo, descricao] : novas) {
      dm.ExecutarSQL(
          MontarInsert("DOSEUNIDMEDIDAAGENTE", "CODIGODOSEUNIDADE, DESCRICAODOSEUNIDADE", {codigo, descricao}),
          {neKeyViolation});
    }
  });
}

void CriarCampoCNPJResponsavel(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo CNPJRESP na Tabela ESOCIALRET5011IDEESTAB...");
  // Fourteen characters hold a CNPJ without its punctuation; with it, 18 would be needed.
  dm.CriarCampo("ESOCIALRET5011IDEESTAB", "CNPJRESP", Varchar(14), {.position = 11});
}

void CriarCampoClassificacaoTributaria(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo CLASSTRIB na Tabela ESOCIALRET5001IDEESTABLOT...");
  dm.CriarCampo("ESOCIALRET5001IDEESTABLOT", "CLASSTRIB", Varchar(2), {.position = 7});
}

void InserirEventosLeiauteSimplificado(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registros na tabela EVENTOEMP...");
  if (!UsaLeiauteSimplificado()) return;
  // The cross join pairs each listed pay item with every ESOCIALCFG row, and the grouping leaves
  // one row per company and item, starting on the latest configuration date. A company with
  // configurations from 01/01/2019 and 01/07/2021 gets one link per item, from 01/07/2021. A
  // company that already has the item, whatever its date, gets no new link.
  ExecutarEmTransacao(
      dm,
      "INSERT INTO EVENTOEMP (CODIGOEMPRESA, CODIGOEVENTO, DATAINICIAL, STATUS, RATEIOTIPOAULA) "
      "SELECT ECFG.CODIGOEMPRESA, EV.CODIGOEVENTO, MAX(ECFG.DATAINICIAL), CAST(1 AS SMALLINT), NULL "
      "FROM EVENTO EV CROSS JOIN ESOCIALCFG ECFG "
      "WHERE EV.CODIGOESTRUT IN ('03.07.01.01', '03.07.01.02', '03.07.01.03', '03.07.02.01', '03.07.02.02', "
      "'03.08.01', '03.08.02', '03.08.03', '03.08.04', '03.08.05') "
      "AND NOT EXISTS (SELECT 1 FROM EVENTOEMP EVEMP "
      "WHERE EVEMP.CODIGOEMPRESA = ECFG.CODIGOEMPRESA AND EVEMP.CODIGOEVENTO = EV.CODIGOEVENTO) "
      "GROUP BY ECFG.CODIGOEMPRESA, EV.CODIGOEVENTO",
      {neKeyViolation});
}

void CriarTabelaPortabilidade(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela ESOCIALPORTABILIDADE...");
  // The admission date is part of the key, so one CPF can appear more than once in a company.
  CriarTabela(dm, "ESOCIALPORTABILIDADE", "CODIGOEMPRESA, CPF, DATAADM",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CPF", Varchar(14), NotNull},
                  {"DATAADM", Date, NotNull},
                  {"NOME", Varchar(70)},
                  {"CATEGESOCIAL", Smallint},
                  {"MATRICULAESOCIAL", Varchar(30)},
                  {"VERSAOLEIAUTEESOCIAL", Smallint, NotNull},
                  {"RECIBO", Varchar(36)},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKESOCIALPORTABILIDADEEMPRESA...");
  // Deleting a company also deletes its portability rows.
  CriarChaveEstrangeira(dm, "ESOCIALPORTABILIDADE", "FKESOCIALPORTABILIDADEEMPRESA", "CODIGOEMPRESA", "EMPRESA",
                        {.onDelete = Cascade});
}

void CriarCampoOrigemPortabilidade(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo ORIGEMPORTABILIDADE na Tabela ESOCIALTRANSACAO...");
  dm.CriarCampo("ESOCIALTRANSACAO", "ORIGEMPORTABILIDADE", Smallint, {.position = 30});
}

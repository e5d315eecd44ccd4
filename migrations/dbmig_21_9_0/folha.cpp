/*
 * Converts payroll, admission and eSocial data for release 21.9.0. Two steps rewrite values in
 * existing rows, and both collect what they are about to change before the update, because
 * afterwards their condition no longer finds those rows. The others only add columns or tables and
 * leave stored data alone. Each function reconnects first, and the data changes share a
 * transaction with their notices.
 */
#include "host/named_rows.h"
#include "host/notices.h"
#include "passos.h"

void AtualizarIncidenciaIRRFServicos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando incidência de IRRF da tabela SERVICOTERC!.");
    // The list has to be read first: once the update has turned 0 into 9, these services cannot be
    // told apart from those that had 9 before.
    Nomeados servicos;
    for (const Registro& servico :
         ExecutarSQL("select CODIGOSERVICO from SERVICOTERC where INCIDESOCIALIRRF = 0 order by CODIGOSERVICO"))
      servicos.Incluir(servico["CODIGOSERVICO"].AsString());
    dm.ExecutarSQL("update SERVICOTERC set INCIDESOCIALIRRF = 9 where INCIDESOCIALIRRF = 0");
    if (!servicos.Vazio()) {
      Avisar(
          Format("SERVICOTERC: %d serviço(s) tinham a incidência 0 do IRRF no eSocial, que deixou de existir, e "
                 "passaram à incidência 9 (CODIGOSERVICO: %s).",
                 servicos.Quantidade(), servicos.Texto()));
    }
  });
}

// The new columns are all optional and get no fill, so existing rows hold null in them.
void CriarCamposAdmissao(TnDMConvBase& dm) {
  const auto criar = [&](std::string_view tabela, std::string_view campo, TipoCampo tipo, int posicao) {
    dm.Reconectar(10, false);
    dm.IncProgresso(Format("Criando campo %s na tabela  %s ...", campo, tabela));
    dm.CriarCampo(tabela, campo, tipo, {.position = posicao});
  };

  criar("FUNCCONTRATOPRE", "CATEGORIA", Varchar(2), 32);
  criar("FUNCCONTRATOPRE", "JUSTPRORROG", Varchar(999), 33);
  criar("FUNCCONTRATOPRE", "SEQ", Smallint, 34);
  criar("FUNCCONTRATOPRE", "CODIGOESOCIALTRANSACAO", Numeric(18), 35);
  criar("DADOSOBRIGATORIOSADMISSAO", "CADASTRATREICAP", Char(1), 111);
  criar("DADOSNAOOBRIGATORIOSADMISSAO", "OBSERV", Varchar(255), 145);
  criar("DADOSNAOOBRIGATORIOSADMISSAO", "CODIGOESCALAREFEICAO", Smallint, 146);
  criar("DADOSNAOOBRIGATORIOSADMISSAO", "CODIGOEMPCONTRATAAPRENDIZ", Smallint, 147);
}

// Continues at position 148, right after the 147 reached by CriarCamposAdmissao, which therefore
// has to run first.
void CriarCamposStatusAdmissao(TnDMConvBase& dm) {
  const auto criar = [&](std::string_view campo, int posicao) {
    dm.Reconectar(10, false);
    dm.IncProgresso(Format("Criando campo %s na tabela DADOSNAOOBRIGATORIOSADMISSAO...", campo));
    dm.CriarCampo("DADOSNAOOBRIGATORIOSADMISSAO", campo, Smallint, {.position = posicao});
  };

  criar("STATUSRECEBIDO", 148);
  criar("STATUSNOVO", 149);
  criar("STATUSFECHADO", 150);
}

void AnteciparInicioPPP(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando DATAINICIOPPPSST  na Tabela CFGPPPSST...");
  // A company that has both dates would break the key, and so void the update for every company.
  const std::string semAmbas = FormatSQL(
      "DATAINICIOPPPSST = %1:s AND NOT EXISTS (SELECT 1 FROM CFGPPPSST C "
      "WHERE C.CODIGOEMPRESA = CFGPPPSST.CODIGOEMPRESA AND C.DATAINICIOPPPSST = %0:s)",
      1900y / 1 / 1, 1990y / 1 / 1);
  EmTransacao(dm, [&] {
    // The start is a date of the settings that the user may have kept: the settings whose start moves are told.
    if (const RegistrosNomeados configuracoes = NomearRegistros("CFGPPPSST", semAmbas); !configuracoes.linhas.Vazio()) {
      Avisar(
          Format("CFGPPPSST: %d configuração(ões) do PPP e do SST que começavam em 01/01/1990 passaram a começar "
                 "em 01/01/1900%s.",
                 configuracoes.linhas.Quantidade(), configuracoes.Texto()));
    }
    // The condition is appended after formatting because it is finished SQL; passed in through %s,
    // it would become a quoted value. It is the same text that selected the rows for the notice,
    // so both cover the same settings.
    dm.ExecutarSQL(FormatSQL("UPDATE CFGPPPSST SET DATAINICIOPPPSST = %s WHERE ", 1900y / 1 / 1) + semAmbas,
                   {neKeyViolation});
  });
}

void CriarTabelasEtapasImportacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando a Tabela IMPDADOSESOCIALETAPA...");
  CriarTabela(dm, "IMPDADOSESOCIALETAPA", "CODIGOEMPRESA, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"SEQ", Integer, NotNull},
                  {"CODIGOETAPA", Smallint, NotNull},
                  {"NOMEETAPA", Varchar(50), NotNull},
                  {"STATUSIMPDADOSESOCIAL", Smallint, NotNull},
                  {"DATAHORA", Date, NotNull},
              });
  dm.IncProgresso("Criando a Tabela IMPDADOSESOCIALETAPAMENSAGEM...");
  CriarTabela(dm, "IMPDADOSESOCIALETAPAMENSAGEM", "CODIGOEMPRESA, SEQ, SEQMENSAGEM",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"SEQ", Integer, NotNull},
                  {"SEQMENSAGEM", Integer, NotNull},
                  {"MENSAGEM", Varchar(250), NotNull},
              });
  dm.IncProgresso("Criando a FK FKIMPDADOSESOCIALETAPAMENSAGEM...");
  // Deleting a stage deletes its messages too, but its key cannot be changed while it has any. The
  // stage table must exist before this key is created.
  CriarChaveEstrangeira(dm, "IMPDADOSESOCIALETAPAMENSAGEM", "FKIMPDADOSESOCIALETAPAMENSAGEM", "CODIGOEMPRESA, SEQ",
                        "IMPDADOSESOCIALETAPA", {.onDelete = Cascade, .onUpdate = Restrict});
}

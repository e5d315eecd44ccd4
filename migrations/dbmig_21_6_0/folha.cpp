/*
 * Holds the payroll and eSocial steps of the release, plus the check that guards them.
 * RecusarAlteracoesSemData only reads, and must run before RefazerChaveDadosS2206, which fills
 * missing start dates from the transactions and then makes the date mandatory and part of the
 * primary key. The other functions add a table or a field, or rebuild the employee view.
 */
#include "frame/visao_funcionario.h"
#include "host/notices.h"
#include "passos.h"

// A contract change without a start takes the date of its transaction. One whose transaction has no date, or that has
// no transaction, would keep no start, and the server would refuse the column's NOT NULL without naming it: such
// changes are named here, before anything of the table changes.
void RecusarAlteracoesSemData() {
  Nomeados alteracoes;
  // The "not exists" covers both cases at once: a transaction that is missing and one whose DATA
  // is null. A change without a start whose transaction has a date is not returned, since the fill
  // can complete it.
  for (const Registro& alteracao :
       ExecutarSQL("select D.CODIGOEMPRESA, D.CODIGOESOCIALTRANSACAO, D.CODIGOFUNCCONTR from ESOCIALDADOSS2206 D "
                   "where D.DATAINICIAL is null and not exists (select 1 from ESOCIALTRANSACAO T "
                   "where T.CODIGOEMPRESA = D.CODIGOEMPRESA and T.CODIGOESOCIALTRANSACAO = D.CODIGOESOCIALTRANSACAO "
                   "and T.DATA is not null) "
                   "order by D.CODIGOEMPRESA, D.CODIGOESOCIALTRANSACAO, D.CODIGOFUNCCONTR")) {
    // Once no more names are taken, the remaining changes are only counted, which keeps the
    // message short while its total still includes them.
    if (!alteracoes.Nomeia()) {
      alteracoes.Contar();
      continue;
    }
    alteracoes.Incluir(Format("(%s, %s, %s)", alteracao["CODIGOEMPRESA"], alteracao["CODIGOESOCIALTRANSACAO"],
                              alteracao["CODIGOFUNCCONTR"]));
  }
  if (alteracoes.Vazio()) return;
  throw Exception(
      Format("ESOCIALDADOSS2206: a data inicial (DATAINICIAL) passa a ser obrigatória e a das alterações contratuais "
             "sem ela vem da data da sua transação (ESOCIALTRANSACAO.DATA), mas %d alteração(ões) não têm uma "
             "transação com data (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOFUNCCONTR: %s). Informe a DATAINICIAL "
             "dessas alterações, ou a DATA das suas transações, e converta novamente.",
             alteracoes.Quantidade(), alteracoes.Texto()));
}

void CriarTabelaEPI(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela CADASTROEPI...");
  // EPI codes are numbered within a company, so two companies can use the same code.
  CriarTabela(dm, "CADASTROEPI", "CODIGOEMPRESA, CODIGOEPI",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOEPI", Smallint, NotNull},
                  {"CERTIFICADOAPROVEPI", Varchar(255)},
                  {"DATAVALCERTAPROV", Date},
                  {"DESCRICAOEPI", Varchar(999), NotNull},
                  {"OBSEPI", Varchar(1024)},
              });
}

void CriarCampoEstabAcidente(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo ESTABACID na tabela FUNCCATSST...");
  dm.CriarCampo("FUNCCATSST", "ESTABACID", Smallint, {.position = 43});
}

void RefazerChaveDadosS2206(TnDMConvBase& dm) {
  dm.IncProgresso("Removendo Índice IDXESOCIALDADOSS2206EMPFUDATA da Tabela ESOCIALDADOSS2206...");
  dm.DeletarIndice("IDXESOCIALDADOSS2206EMPFUDATA", "ESOCIALDADOSS2206");
  dm.IncProgresso("Alterando Campo ESOCIALDADOSS2206.DATAINICIAL para NOT NULL...");
  // The fill touches only rows without a date. It has to come before the new primary key, whose
  // columns cannot be null.
  dm.MudarNotNullCampo(
      "ESOCIALDADOSS2206", "DATAINICIAL",
      {.fill = "UPDATE ESOCIALDADOSS2206 SET DATAINICIAL = (SELECT DATA FROM ESOCIALTRANSACAO "
               "WHERE ESOCIALTRANSACAO.CODIGOEMPRESA = ESOCIALDADOSS2206.CODIGOEMPRESA "
               "AND ESOCIALTRANSACAO.CODIGOESOCIALTRANSACAO = ESOCIALDADOSS2206.CODIGOESOCIALTRANSACAO) "
               "WHERE DATAINICIAL IS NULL"});
  dm.IncProgresso("Removendo Chave Primária da Tabela ESOCIALDADOSS2206...");
  // A table can have only one primary key, so the old one must go first.
  dm.DeletarPRIMARYKEY("ESOCIALDADOSS2206", "PKESOCIALDADOSS2206");
  dm.IncProgresso("Criando Chave Primária da Tabela ESOCIALDADOSS2206...");
  // With DATAINICIAL in the key, one transaction can hold two changes of the same contract, for
  // instance one starting on 1 January and another on 1 February.
  dm.CriarPRIMARYKEY("ESOCIALDADOSS2206", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOFUNCCONTR, DATAINICIAL");
}

void RecriarVisaoFuncionario(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo View FUNCIONARIO...");
  dm.DeletarVisao("FUNCIONARIO");
  dm.IncProgresso("Criando View FUNCIONARIO...");
  // The view is missing between the drop and this call, so anything that reads FUNCIONARIO has to
  // wait until it is back.
  dm.CriarVisao("FUNCIONARIO", VisaoFuncionario_21_6_0().Select());
}

void CriarCampoTermoConsentimento(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo campo TERMOCONSENTIMENTO na tabela FUNCCONTRATOPRE ...");
  // Existing rows are set to 0, without which they would violate the NOT NULL.
  dm.CriarCampo("FUNCCONTRATOPRE", "TERMOCONSENTIMENTO", Smallint,
                {.position = 19,
                 .notNull = true,
                 .fill = "update FUNCCONTRATOPRE set TERMOCONSENTIMENTO = 0 where TERMOCONSENTIMENTO is null"});
}

/*
 * Carries out the company part of the release: it drops one option, widens a key, moves the
 * partner history from establishment to company, and adds integration and notice data. The partner
 * history takes three steps that must run in order: create EMPRESAHISTORICOSOC, copy the rows into
 * it, then drop ESTABHISTORICOSOC. The last two do nothing once the old table is gone, so a later
 * run passes over them.
 */
#include "passos.h"

void RemoverCampoFormaGeracaoPlanoConta(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // The notice comes before the drop, while the column and its values can still be read.
  AvisarExclusaoCampo(dm, "OPCAOSPEDCTBDET", "FORMAGERACAOPLANOCONTA");
  dm.IncProgresso("Removendo campo FORMAGERACAOPLANOCONTA da Tabela OPCAOSPEDCTBDET...");
  dm.DeletarCampo("OPCAOSPEDCTBDET", "FORMAGERACAOPLANOCONTA");
}

void RefazerChaveProdutorRural(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando PK da tabela PESSOAPRODUTORRURAL...");
  dm.DeletarPRIMARYKEY("PESSOAPRODUTORRURAL");
  dm.IncProgresso("Criando PK da tabela PESSOAPRODUTORRURAL...");
  // The key is now the pair, so one CODIGOPESSOA may appear with several CODIGOPESSOAJURIDICA. The
  // creation needs every pair to be unique and free of nulls.
  dm.CriarPRIMARYKEY("PESSOAPRODUTORRURAL", "CODIGOPESSOA, CODIGOPESSOAJURIDICA");
}

void CriarTabelaHistoricoSocios(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela EMPRESAHISTORICOSOC...");
  CriarTabela(dm, "EMPRESAHISTORICOSOC", "CODIGOEMPRESA, CODIGOSOCIO, DATAHISTORICO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOSOCIO", Smallint, NotNull},
                  {"DATAHISTORICO", Date, NotNull},
              });
  dm.IncProgresso("Criando chave estrangeira FKEMPRESAHISTORICOSOC na Tabela EMPRESAHISTORICOSOC...");
  // The foreign keys are made before the copy, so copied rows are checked against EMPRESA and
  // SOCIO as they go in.
  CriarChaveEstrangeira(dm, "EMPRESAHISTORICOSOC", "FKEMPRESAHISTORICOSOC", "CODIGOEMPRESA", "EMPRESA");
  dm.IncProgresso("Criando chave estrangeira FKEMPRESAHISTORICOSOCSOCIO na Tabela EMPRESAHISTORICOSOC...");
  CriarChaveEstrangeira(dm, "EMPRESAHISTORICOSOC", "FKEMPRESAHISTORICOSOCSOCIO", "CODIGOEMPRESA, CODIGOSOCIO", "SOCIO");
}

void CopiarHistoricoSocios(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  if (!dm.TabelaCampoExiste("ESTABHISTORICOSOC")) return;
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo dados na tabela EMPRESAHISTORICOSOC!.");
    // The source is dropped next, so a row that is there already must not void the copy of the others.
    dm.ExecutarSQL(
        "insert into EMPRESAHISTORICOSOC (CODIGOEMPRESA, CODIGOSOCIO, DATAHISTORICO) "
        "select H.CODIGOEMPRESA, H.CODIGOSOCIO, H.DATAHISTORICO from ESTABHISTORICOSOC H "
        "where not exists (select 1 from EMPRESAHISTORICOSOC E where E.CODIGOEMPRESA = H.CODIGOEMPRESA "
        "and E.CODIGOSOCIO = H.CODIGOSOCIO and E.DATAHISTORICO = H.DATAHISTORICO)");
  });
}

// Must run after CopiarHistoricoSocios, since the old rows are lost here. The foreign key goes
// first, then the table that holds it.
void RemoverHistoricoSociosDoEstab(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  if (!dm.TabelaCampoExiste("ESTABHISTORICOSOC")) return;
  dm.IncProgresso("Deletando chave estrangeira FKESTABHISTORICOSOCSOCIO na tabela ESTABHISTORICOSOC!.");
  dm.DeletarCONSTRAINTS("ESTABHISTORICOSOC", "FKESTABHISTORICOSOCSOCIO");
  dm.IncProgresso("Deletando a tabela ESTABHISTORICOSOC!.");
  dm.DeletarTabela("ESTABHISTORICOSOC");
}

void CriarCamposStatusIntegracao(TnDMConvBase& dm) {
  struct Debito {
    const char* tabela;
    int posicao;
  };
  // The column is the same in the three tables, but its place differs because each has its own
  // number of columns before it.
  constexpr Debito debitos[]{{"DEBITOFEDERAL", 35}, {"DEBITOESTADUAL", 23}, {"DEBITOMUNICIPAL", 25}};

  dm.Reconectar(10, false);
  for (const auto& [tabela, posicao] : debitos) {
    dm.IncProgresso(Format("Criando o campo STATUSINTEGRACAOJYX na tabela %s...", tabela));
    // Existing debts start at 0 instead of null. The fill touches only nulls, so a status that is
    // already set stays as it is.
    dm.CriarCampo(tabela, "STATUSINTEGRACAOJYX", Smallint,
                  {.position = posicao,
                   .fill = Format("update %s set STATUSINTEGRACAOJYX = 0 where STATUSINTEGRACAOJYX is null", tabela)});
  }
}

void CriarTabelasAvisoNPS(TnDMConvBase& dm) {
  constexpr std::string_view chaveAviso = "TIPOHWTAVISO, NUMEROHWTAVISO";
  // Both directions cascade along the chain HWTAVISO, HWTAVISONPS, HWTAVISONPSUSUARIO. Deleting a
  // notice removes its HWTAVISONPS row and, through that, the rows of its users; a changed notice
  // number is carried down the same way.
  constexpr OpcoesChave emCascata{.onDelete = Cascade, .onUpdate = Cascade};

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela HWTAVISONPS...");
  CriarTabela(dm, "HWTAVISONPS", chaveAviso,
              {
                  {"TIPOHWTAVISO", Char(1), NotNull},
                  {"NUMEROHWTAVISO", Integer, NotNull},
                  {"TOKENINICIAL", Varchar(150), NotNull},
                  {"TITULO", Varchar(150), NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"DATAFINAL", Date, NotNull},
              });
  dm.IncProgresso("Criando tabela HWTAVISONPSUSUARIO...");
  CriarTabela(dm, "HWTAVISONPSUSUARIO", "TIPOHWTAVISO, NUMEROHWTAVISO, CODIGOUSUARIO",
              {
                  {"TIPOHWTAVISO", Char(1), NotNull},
                  {"NUMEROHWTAVISO", Integer, NotNull},
                  {"CODIGOUSUARIO", Smallint, NotNull},
                  {"URLFORMULARIO", Varchar(200), NotNull},
              });
  dm.IncProgresso("Criando FK FKHWTAVISONPSHWTAVISO...");
  // The keys come after both tables, because the next one points at HWTAVISONPS and needs its
  // two-column primary key.
  CriarChaveEstrangeira(dm, "HWTAVISONPS", "FKHWTAVISONPSHWTAVISO", chaveAviso, "HWTAVISO", emCascata);
  dm.IncProgresso("Criando FK FKHWTAVISONPSUSUARIOHWTAVISON...");
  CriarChaveEstrangeira(dm, "HWTAVISONPSUSUARIO", "FKHWTAVISONPSUSUARIOHWTAVISON", chaveAviso, "HWTAVISONPS",
                        emCascata);
  dm.IncProgresso("Criando FK FKHWTAVISONPSUSUARIOUSUARIO...");
  // Deleting a user removes that user's rows here, but leaves the HWTAVISONPS row and the rows of
  // other users.
  CriarChaveEstrangeira(dm, "HWTAVISONPSUSUARIO", "FKHWTAVISONPSUSUARIOUSUARIO", "CODIGOUSUARIO", "USUARIO", emCascata);
}

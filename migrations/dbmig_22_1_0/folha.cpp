/*
 * Inserts the internal union and its agreement, creates the table of draft dependants, and adds
 * one column each to DIRFREG2DET and FUNCCONTRATOPRE. The steps share no state beyond the
 * connection in dm, which each of them renews before its work.
 */
#include "frame/dissidio_interno.h"
#include "passos.h"

void InserirSindicatoEDissidioInternos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo Registro na Tabela Sindicato...");
  // Both inserts run in one transaction, so a failure in the second does not leave the union
  // without its agreement.
  EmTransacao(dm, [&] {
    InserirSindicatoZero(dm, "SINDICATO - TRATAMENTO INTERNO DO SISTEMA");
    dm.IncProgresso("Inserindo Registro na Tabela SindDissidio...");
    InserirDissidioZero(dm);
  });
}

void CriarCampoJurosMoraRecebidos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo JUROSMORARECEBIDOS na tabela DIRFREG2DET...");
  // Numeric(14, 2) leaves twelve digits before the decimal point: the largest amount is
  // 999999999999.99.
  dm.CriarCampo("DIRFREG2DET", "JUROSMORARECEBIDOS", Numeric(14, 2), {.position = 18});
}

void CriarTabelaDependenteRascunho(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela DEPENDENTERASCUNHODUV...");
  // Dependants are told apart within a company's contract: (1, 10, 1) and (1, 10, 2) can coexist,
  // a second (1, 10, 1) cannot. Only these key columns are mandatory, so a draft can be stored
  // half filled. No foreign key is created here, so this step does not tie a draft to a contract.
  CriarTabela(dm, "DEPENDENTERASCUNHODUV", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGODEPEND",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOFUNCCONTR", Integer, NotNull},
                  {"CODIGODEPEND", Integer, NotNull},
                  {"CPFDEPEND", Varchar(14)},
                  {"NOMEDEPEND", Varchar(70)},
                  {"DATANASC", Date},
                  {"PARENTESCO", Varchar(2)},
                  {"SEXO", Smallint},
                  {"GRAUINSTR", Smallint},
                  {"ESTADOCIVIL", Smallint},
                  {"IDADELIMSALFAM", Smallint},
                  {"FORMACONTROLEIR", Smallint},
                  {"INCAPAZTRABALHAR", Char(1)},
                  {"IDADELIMIR", Smallint},
                  {"DATAVACIN", Date},
                  {"SIGLAESTADO", Char(2)},
                  {"NACIONALIDADE", Smallint},
                  {"CODIGOMUNIC", Smallint},
                  {"CARTORIO", Varchar(30)},
                  {"LIVROREG", Varchar(6)},
                  {"FOLHALIVROREG", Varchar(6)},
                  {"NUMEROREG", Varchar(10)},
                  {"ENTREGACERT", Date},
                  {"CONTROLEVACIN", Smallint},
                  {"NUMEROCONVENIO", Varchar(20)},
                  {"FUMANTE", Char(1)},
                  {"CONSOMEALCOOL", Char(1)},
                  {"IDADEMINCRECHE", Smallint},
                  {"MATRICULA", Varchar(50)},
                  {"NUMDECLARNASCVIVO", Varchar(20)},
                  {"DATABAIXA", Date},
                  {"IDADELIMCRECHE", Smallint},
                  {"TIPOALTERACAOESOCIAL", Smallint},
                  {"EHDEPENDENTEIR", Char(2)},
              });
}

void CriarCampoGerarPreliminar(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando o campo GERARPRELIMINAR na tabela FUNCCONTRATOPRE...");
  // The column is mandatory, so existing rows need a value: the fill writes '0' where it is null
  // and leaves other values alone.
  dm.CriarCampo("FUNCCONTRATOPRE", "GERARPRELIMINAR", Char(1),
                {.position = 20,
                 .notNull = true,
                 .fill = "update FUNCCONTRATOPRE set GERARPRELIMINAR = '0' where GERARPRELIMINAR is null"});
}

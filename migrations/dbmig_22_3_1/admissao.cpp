#include "passos.h"

void CriarTabelaDependenteRascunho(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela DEPENDENTERASCUNHO...");
  CriarTabela(dm, "DEPENDENTERASCUNHO", "CODIGOEMPRESA, CPFFUNC, DATAADM, CODIGODEPEND",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CPFFUNC", Varchar(14), NotNull},
                  {"DATAADM", Date, NotNull},
                  {"CODIGODEPEND", Integer, NotNull},
                  {"CPFDEPEND", Varchar(14)},
                  {"NOMEDEPEND", Varchar(70), NotNull},
                  {"DATANASC", Date, NotNull},
                  {"PARENTESCO", Varchar(2), NotNull},
                  {"SEXO", Smallint, NotNull},
                  {"GRAUINSTR", Smallint, NotNull},
                  {"ESTADOCIVIL", Smallint, NotNull},
                  {"IDADELIMSALFAM", Smallint},
                  {"FORMACONTROLEIR", Smallint, NotNull},
                  {"INCAPAZTRABALHAR", Char(1)},
                  {"IDADELIMIR", Smallint},
                  {"DATAVACIN", Date},
                  {"SIGLAESTADO", Char(2)},
                  {"NACIONALIDADE", Smallint, NotNull},
                  {"CODIGOMUNIC", Smallint},
                  {"CARTORIO", Varchar(30)},
                  {"LIVROREG", Varchar(6)},
                  {"FOLHALIVROREG", Varchar(6)},
                  {"NUMEROREG", Varchar(10)},
                  {"ENTREGACERT", Date},
                  {"CONTROLEVACIN", Smallint},
                  {"NUMEROCONVENIO", Varchar(20)},
                  {"FUMANTE", Char(1), NotNull},
                  {"CONSOMEALCOOL", Char(1), NotNull},
                  {"IDADEMINCRECHE", Smallint},
                  {"MATRICULA", Varchar(50)},
                  {"NUMDECLARNASCVIVO", Varchar(20)},
                  {"DATABAIXA", Date},
                  {"IDADELIMCRECHE", Smallint},
                  {"TIPOALTERACAOESOCIAL", Smallint},
                  {"EHDEPENDENTEIR", Char(1)},
              });
  dm.IncProgresso("Criando FKDEPENDENTERASCMUNICIPIO na Tabela DEPENDENTERASCUNHO...");
  CriarChaveEstrangeira(dm, "DEPENDENTERASCUNHO", "FKDEPENDENTERASCMUNICIPIO", "SIGLAESTADO, CODIGOMUNIC", "MUNICIPIO");
}

void CriarCamposIdentificacaoXMLAdmissao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Adicionando Coluna CPFFUNC na Tabela DADOSXMLADMISSAO...");
  dm.CriarCampo("DADOSXMLADMISSAO", "CPFFUNC", Varchar(14), {.position = 5});
  dm.IncProgresso("Adicionando Coluna DATAADM na Tabela DADOSXMLADMISSAO...");
  dm.CriarCampo("DADOSXMLADMISSAO", "DATAADM", Date, {.position = 6});
}

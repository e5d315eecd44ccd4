#include "frame/retornos_esocial.h"
#include "frame/visao_funcionario.h"
#include "host/config.h"
#include "passos.h"

namespace {

void AmpliarChaveCompensacao(TnDMConvBase& dm) {
  dm.IncProgresso("Deletando  FKINSSCOMPCRUZADA...");
  dm.DeletarCONSTRAINTS("INSSCOMPCRUZADA", "FKINSSCOMPCRUZADA");
  dm.DeletarCONSTRAINTS("INSSCOMPDET", "FKINSSCOMPDETINSSCOMP");
  dm.DeletarPRIMARYKEY("INSSCOMPDET", "PKINSSCOMPDET");
  dm.Reconectar(10, false);
  dm.MudarTipoCampo("INSSCOMPDET", "CODIGOINSSCOMP", Bigint);

  dm.IncProgresso("Deletando  FKINSSCOMPESTAB...");
  dm.DeletarCONSTRAINTS("INSSCOMP", "FKINSSCOMPESTAB");
  dm.DeletarCONSTRAINTS("INSSCOMP", "FKINSSCOMPORGANOGRAMA");
  dm.DeletarCONSTRAINTS("INSSCOMP", "FKINSSCOMPOUTRAEMPEMP");
  dm.DeletarPRIMARYKEY("INSSCOMP", "PKINSSCOMP");
  dm.IncProgresso("Deletando  MudarTipoCampo CODIGOINSSCOMP...");
  dm.Reconectar(10, false);
  dm.MudarTipoCampo("INSSCOMP", "CODIGOINSSCOMP", Bigint);

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando CriarPRIMARYKEY...");
  dm.CriarPRIMARYKEY("INSSCOMPDET", "CODIGOEMPRESA, CODIGOINSSCOMP, ORDEM, COMPETCOMP, TIPOGPS");
  dm.IncProgresso("Criando CriarCONSTRAINTS INSSCOMP...");
  dm.CriarPRIMARYKEY("INSSCOMP", "CODIGOEMPRESA, CODIGOINSSCOMP");
  CriarChaveEstrangeira(dm, "INSSCOMP", "FKINSSCOMPESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");
  CriarChaveEstrangeira(dm, "INSSCOMP", "FKINSSCOMPORGANOGRAMA", "CODIGOEMPRESA, CODIGOESTAB, CLASSIFORGAN",
                        "ORGANOGRAMA");
  CriarChaveEstrangeira(dm, "INSSCOMP", "FKINSSCOMPOUTRAEMPEMP", "CODIGOEMPRESA, CODIGOOUTEMP", "OUTRAEMPEMP");
  dm.Reconectar(10, false);
  CriarChaveEstrangeira(dm, "INSSCOMPDET", "FKINSSCOMPDETINSSCOMP", "CODIGOEMPRESA, CODIGOINSSCOMP", "INSSCOMP",
                        {.onDelete = Cascade});
}

}  // namespace

void RecriarVisaoFuncionario(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando visão FUNCIONARIO com o campo TPINSCR...");
  dm.DeletarVisao("FUNCIONARIO");
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo TPINSCR na tabela FUNCCONTRATO...");
  dm.CriarCampo("FUNCCONTRATO", "TPINSCR", Smallint, {.position = 18});
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando Tamanho do Campo AREAATUACAO na tabela FUNCCONTRATO...");
  dm.MudarTipoCampo("FUNCCONTRATO", "AREAATUACAO", Varchar(100));
  dm.CriarVisao("FUNCIONARIO", VisaoFuncionario_21_4_0().Select());
}

void CriarTabelaRetornoDemonstrativo(TnDMConvBase& dm) {
  CriarTabelaRetorno(dm, 5002, "ESOCIALRET5002DMDEV", "FKDMDEVESOCIALRET5002",
                     {
                         {"PERREF", Date},
                         {"IDEDMDEV", Varchar(30)},
                         {"TPPGTO", Smallint},
                         {"DTPGTO", Date},
                         {"CODCATEG", Smallint},
                     });
}

void CriarCampoCPFBeneficiario(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CPFBENEF na tabela ESOCIALEVENTORETORNO5002...");
  dm.CriarCampo("ESOCIALEVENTORETORNO5002", "CPFBENEF", Varchar(15), {.position = 10});
}

void CriarTabelaRetornoImpostoRenda(TnDMConvBase& dm) {
  CriarTabelaRetorno(dm, 5002, "ESOCIALRET5002INFOIR", "FKINFOIRESOCIALRET5002",
                     {
                         {"TPINFOIR", Integer},
                         {"VALOR", Numeric(14, 2)},
                     });
}

void CriarCompensacaoCruzada(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // The correction of a compensation is kept per competence in the new table from here on; the old values go, told.
  dm.IncProgresso("Deletar Campo VALORCORRECAO na tabela INSSCOMP...");
  AvisarExclusaoCampo(dm, "INSSCOMPDET", "VALORCORRECAO");
  dm.DeletarCampo("INSSCOMPDET", "VALORCORRECAO");
  dm.IncProgresso("Deletar Campo CODIGOTABCTBCORRECAO na tabela INSSCOMP...");
  AvisarExclusaoCampo(dm, "INSSCOMP", "CODIGOTABCTBCORRECAO");
  dm.DeletarCampo("INSSCOMP", "CODIGOTABCTBCORRECAO");
  dm.IncProgresso("Criando tabela INSSCOMPCRUZADA...");
  CriarTabela(dm, "INSSCOMPCRUZADA", "CODIGOEMPRESA, CODIGOINSSCOMP, COMPETCOMP",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOINSSCOMP", Bigint, NotNull},
                  {"COMPETCOMP", Date, NotNull},
                  {"CODIGOTABCTB", Smallint},
                  {"VALORINDICE", Numeric(14, 2), NotNull},
                  {"SALDOINICIAL", Numeric(14, 2), NotNull},
                  {"VALORCOMP", Numeric(14, 2), NotNull},
                  {"VALORCORRECAO", Numeric(14, 2), NotNull},
                  {"SALDOINICIALCORRIG", Numeric(14, 2), NotNull},
                  {"SALDOFINAL", Numeric(14, 2), NotNull},
              });
  if (PegarTipoCon() == TTipoCon::SQLServer && nConfig().AmpliarChavesInteiras()) AmpliarChaveCompensacao(dm);
  dm.Reconectar(10, false);
  CriarChaveEstrangeira(dm, "INSSCOMPCRUZADA", "FKINSSCOMPCRUZADA", "CODIGOEMPRESA, CODIGOINSSCOMP", "INSSCOMP",
                        {.onDelete = Cascade});
}

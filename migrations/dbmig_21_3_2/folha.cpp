#include "frame/visao_funcionario.h"
#include "passos.h"

void CriarCampoValorCompensacaoOriginal(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo VALORCOMPORIG na tabela INSSCOMPDET...");
  dm.CriarCampo("INSSCOMPDET", "VALORCOMPORIG", Numeric(14, 2),
                {.position = 10,
                 .notNull = true,
                 .fill = "update INSSCOMPDET set VALORCOMPORIG = 0 where VALORCOMPORIG is null"});
}

void CriarCampoNumeroProcesso(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo NUMEROPROCESSO na tabela FUNCLOCAL...");
  dm.CriarCampo("FUNCLOCAL", "NUMEROPROCESSO", Varchar(20), {.position = 19});
}

void RecriarVisaoFuncionario(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo TMPRESID na tabela FUNCPESSOA...");
  dm.CriarCampo("FUNCPESSOA", "TMPRESID", Smallint, {.position = 96});
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando visão FUNCIONARIO...");
  dm.DeletarVisao("FUNCIONARIO");

  // A column can change its type only while no view selects it.
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando tamanho do campo FUNCSALARIO.DESCRSAL...");
  dm.MudarTipoCampo("FUNCSALARIO", "DESCRSAL", Varchar(999));
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando tamanho do campo FUNCESCALA.DESCRTIPOJORNADA...");
  dm.MudarTipoCampo("FUNCESCALA", "DESCRTIPOJORNADA", Varchar(999));

  dm.IncProgresso("Criando visão FUNCIONARIO com o campo TMPRESID...");
  dm.CriarVisao("FUNCIONARIO", VisaoFuncionario_21_3_2().Select());
}

#include "host/config.h"
#include "passos.h"

namespace {

// The new table has the old one's name, so the values wait in JOBPARAMETROANTIGO from before the old table goes until
// after the new one has them.

// A customer who made the value wider keeps that width in the table made anew, so the values wait at it too: a text
// without a bound as the text type that has none on every server.
TipoCampo TipoDoValor(TnDMConvBase& dm) {
  constexpr int tamanho = 255;
  const auto tipo = dm.TipoDoCampo("JOBCONFIGURACAODETPARAM", "VALOR");
  if (!tipo) return Varchar(tamanho);
  if (tipo->type == TFieldType::Clob || (tipo->type == TFieldType::Varchar && tipo->size == 0)) return Clob;
  if (tipo->type == TFieldType::Varchar && tipo->size > tamanho) return *tipo;
  return Varchar(tamanho);
}

void GuardarParametrosAntigos(TnDMConvBase& dm) {
  CriarTabela(dm, "JOBPARAMETROANTIGO", "",
              {
                  {"CODIGOJOB", Integer, NotNull},
                  {"CODIGOJOBCFG", Integer, NotNull},
                  {"CODIGOJOBOBJETO", Integer, NotNull},
                  {"PARAMETRO", Varchar(255), NotNull},
                  {"VALOR", TipoDoValor(dm)},
              });
  EmTransacao(dm, [&] {
    dm.ExecutarSQL("delete from JOBPARAMETROANTIGO");
    dm.ExecutarSQL(
        "insert into JOBPARAMETROANTIGO (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, PARAMETRO, VALOR) "
        "select CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, PARAMETRO, VALOR from JOBCONFIGURACAODETPARAM");
  });
}

void DevolverParametrosAntigos(TnDMConvBase& dm) {
  EmTransacao(dm, [&] {
    auto codigo = nDMSQLDataSet.PegarProximoCodigo("JOBPARAMETRO", "CODIGOJOBPARAMETRO");
    for (const Registro& nome :
         ExecutarSQL("select distinct A.PARAMETRO from JOBPARAMETROANTIGO A where not exists "
                     "(select 1 from JOBPARAMETRO P where P.PARAMETRO = A.PARAMETRO) order by 1")) {
      dm.ExecutarSQL(MontarInsert("JOBPARAMETRO", "CODIGOJOBPARAMETRO, PARAMETRO", {codigo++, nome["PARAMETRO"]}));
    }
    dm.ExecutarSQL(
        "insert into JOBCONFIGURACAODETPARAM (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, CODIGOJOBPARAMETRO, VALOR) "
        "select A.CODIGOJOB, A.CODIGOJOBCFG, A.CODIGOJOBOBJETO, P.CODIGOJOBPARAMETRO, A.VALOR "
        "from JOBPARAMETROANTIGO A join JOBPARAMETRO P on P.PARAMETRO = A.PARAMETRO where not exists "
        "(select 1 from JOBCONFIGURACAODETPARAM N where N.CODIGOJOB = A.CODIGOJOB and N.CODIGOJOBCFG = A.CODIGOJOBCFG "
        "and N.CODIGOJOBOBJETO = A.CODIGOJOBOBJETO and N.CODIGOJOBPARAMETRO = P.CODIGOJOBPARAMETRO)");
  });
  dm.DeletarTabela("JOBPARAMETROANTIGO");
}

}  // namespace

void AtualizarEnderecoCaptcha(TnDMConvBase& dm) {
  const std::string antigo = nConfig().EnderecoCaptchaAntigo();
  const std::string atual = nConfig().EnderecoCaptchaAtual();

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando tabela QUEBRACAPTCHA.URLQUEBRACAPTCHA...");
    if (antigo.empty() || atual.empty()) return;
    dm.ExecutarSQL(
        FormatSQL("update QUEBRACAPTCHA set URLQUEBRACAPTCHA = %s where ORIGEMQUEBRA = 0 and URLQUEBRACAPTCHA = %s",
                  atual, antigo),
        {neKeyViolation});
  });
}

void MoverCampoProximaExecucao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando posição do campo DATAHORAPROXEXEC na Tabela JOBCONFIGURACAO...");
  dm.MudarPosicaoCampo("JOBCONFIGURACAO", "DATAHORAPROXEXEC", 10);
}

void RefazerParametrosJob(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  if (dm.TabelaCampoExiste("JOBCONFIGURACAODETPARAM", "PARAMETRO") &&
      !dm.TabelaCampoExiste("JOBCONFIGURACAODETPARAM", "CODIGOJOBPARAMETRO")) {
    GuardarParametrosAntigos(dm);
    dm.IncProgresso("Removendo Tabela JOBCONFIGURACAODETPARAM...");
    dm.DeletarTabela("JOBCONFIGURACAODETPARAM");
    dm.IncProgresso("Removendo Tabela JOBPARAMETRO...");
    dm.DeletarTabela("JOBPARAMETRO");
  }
  dm.IncProgresso("Criando Tabela JOBPARAMETRO...");
  CriarTabela(dm, "JOBPARAMETRO", "CODIGOJOBPARAMETRO",
              {
                  {"CODIGOJOBPARAMETRO", Smallint, NotNull},
                  {"PARAMETRO", Varchar(255), NotNull},
              });
  dm.IncProgresso("Criando Tabela JOBCONFIGURACAODETPARAM...");
  CriarTabela(dm, "JOBCONFIGURACAODETPARAM", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, CODIGOJOBPARAMETRO",
              {
                  {"CODIGOJOB", Integer, NotNull},
                  {"CODIGOJOBCFG", Integer, NotNull},
                  {"CODIGOJOBOBJETO", Integer, NotNull},
                  {"CODIGOJOBPARAMETRO", Smallint, NotNull},
                  {"VALOR", Varchar(255)},
              });
  dm.IncProgresso("Criando Unique no Campo JOBPARAMETRO.PARAMETRO...");
  dm.CriarIndiceUnico("UNQJOBPARAMETRO", "JOBPARAMETRO", Asc, "PARAMETRO");
  dm.IncProgresso("Criando Chave Estrangeira FKJOBCONFIGDETPARAM na Tabela JOBCONFIGURACAODETPARAM...");
  CriarChaveEstrangeira(dm, "JOBCONFIGURACAODETPARAM", "FKJOBCONFIGDETPARAM",
                        "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO", "JOBCONFIGURACAODET",
                        {.onDelete = Restrict, .onUpdate = Restrict});
  dm.IncProgresso("Criando Chave Estrangeira FKJOBCONFIGPARAM na Tabela JOBCONFIGURACAODETPARAM...");
  CriarChaveEstrangeira(dm, "JOBCONFIGURACAODETPARAM", "FKJOBCONFIGPARAM", "CODIGOJOBPARAMETRO", "JOBPARAMETRO",
                        {.onDelete = Restrict, .onUpdate = Restrict});
  if (dm.TabelaCampoExiste("JOBPARAMETROANTIGO")) DevolverParametrosAntigos(dm);
}

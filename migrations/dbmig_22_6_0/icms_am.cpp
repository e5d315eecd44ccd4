#include <algorithm>
#include <vector>

#include "frame/operacoes_fiscais.h"
#include "host/named_rows.h"
#include "host/notices.h"
#include "passos.h"

namespace {

// The new layout needs an incentive and a factor, and its key no longer has the complementary value: of the rows that
// differ only in that, the one with the greatest stays. The user is told how many went, and why.
void ExcluirFatoresForaDoLayout(TnDMConvBase& dm) {
  constexpr std::string_view incompletos =
      "FATOR is null or CODIGOINCENTIVO is null or CODIGOINCENTIVO not between -32768 and 32767";
  constexpr std::string_view repetidos =
      "exists (select 1 from INCENTIVOFATORAM F "
      "where F.CODIGOEMPRESA = INCENTIVOFATORAM.CODIGOEMPRESA and F.CODIGOESTAB = INCENTIVOFATORAM.CODIGOESTAB "
      "and F.DATA = INCENTIVOFATORAM.DATA and F.CODIGOAJUSTE = INCENTIVOFATORAM.CODIGOAJUSTE "
      "and F.CODIGOINCENTIVO = INCENTIVOFATORAM.CODIGOINCENTIVO "
      "and F.VALORCOMPLEMENTAR > INCENTIVOFATORAM.VALORCOMPLEMENTAR)";

  // Each row that goes is named with what it held.
  constexpr std::string_view chave = "CODIGOEMPRESA, CODIGOESTAB, DATA, CODIGOAJUSTE, VALORCOMPLEMENTAR";
  const std::string campos = Format("%s, CODIGOINCENTIVO, FATOR", chave);
  const auto linhas = [&](std::string_view condicao) {
    return NomearLinhas(Format("select %s from INCENTIVOFATORAM where %s order by %s", campos, condicao, chave));
  };

  EmTransacao(dm, [&] {
    const Nomeados semIncentivoOuFator = linhas(incompletos);
    dm.ExecutarSQL(Format("delete from INCENTIVOFATORAM where %s", incompletos));
    const Nomeados menores = linhas(repetidos);
    dm.ExecutarSQL(Format("delete from INCENTIVOFATORAM where %s", repetidos));
    // Before the commit: a run cut short after it would find nothing left to tell.
    if (semIncentivoOuFator.Vazio() && menores.Vazio()) return;
    const auto nomes = [](const Nomeados& nomeados) {
      return nomeados.Vazio() ? std::string() : Format(" (%s)", nomeados.Texto());
    };
    Avisar(Format(
        "INCENTIVOFATORAM: %d fator(es) de incentivo do Amazonas excluído(s) por não caberem no novo leiaute (%s): "
        "%d sem FATOR ou sem um CODIGOINCENTIVO que caiba no novo tipo%s, %d com VALORCOMPLEMENTAR menor que o de "
        "outro do mesmo estabelecimento, data, ajuste e incentivo%s.",
        semIncentivoOuFator.Quantidade() + menores.Quantidade(), campos, semIncentivoOuFator.Quantidade(),
        nomes(semIncentivoOuFator), menores.Quantidade(), nomes(menores)));
  });
}

}  // namespace

void CriarTabelaMATRINAC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela MATRINAC...");
  CriarTabela(dm, "MATRINAC", "CODIGOEMPRESA, CODIGOPRODUTO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOPRODUTO", Numeric(15), NotNull},
                  {"CODTIPOTRIBUTACAO", Varchar(30)},
                  {"INDCODGERALPRODUTO", Smallint},
                  {"VALORMULTIPLICADOR", Numeric(14, 2)},
                  {"FATORCONVPRODCORRESP", Numeric(14, 2)},
                  {"CODIGOPRODUTOACABADO", Numeric(15)},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKPRODUTO...");
  // Another table has a key named FKPRODUTO, and on most servers such a name is database-wide.
  CriarChaveEstrangeira(dm, "MATRINAC", "FKMATRINACPRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO", "PRODUTO",
                        {.onDelete = Restrict, .onUpdate = Restrict});
}

void CriarCampoCODIGOESTABMATRINAC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGOESTAB na tabela MATRINAC...");
  dm.CriarCampo(
      "MATRINAC", "CODIGOESTAB", Smallint,
      {.position = 7, .notNull = true, .fill = "update MATRINAC set CODIGOESTAB = 0 where CODIGOESTAB is null"});
}

void CriarTabelaDIANFE(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando a Tabela DIANFE...");
  CriarTabela(dm, "DIANFE", "CODIGODIANFE",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"COMPETENCIA", Date, NotNull},
                  {"CODIGODIANFE", Integer, NotNull},
                  {"CHAVENFE", Varchar(44)},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Indice Único IXDIANFE...");
  dm.CriarIndice("IXDIANFE", "DIANFE", Asc, "CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, CHAVENFE");
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKDIANFECFGESTABFIS...");
  CriarChaveEstrangeira(dm, "DIANFE", "FKDIANFECFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB", "CFGESTABFIS");
}

void CriarTabelaDIANFEPRODUTO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando a Tabela DIANFEPRODUTO...");
  CriarTabela(dm, "DIANFEPRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO, CODIGODIANFE, NUMITEM",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOPRODUTO", Numeric(15), NotNull},
                  {"CODIGODIANFE", Integer, NotNull},
                  {"NUMITEM", Integer, NotNull},
                  {"NUMERODOC", Integer},
                  {"CODEMITENTE", Integer},
                  {"DESCREMITENTE", Varchar(200)},
                  {"MODELO", Varchar(20), NotNull},
                  {"RECONHECE", Varchar(2), NotNull},
                  {"IEDESTINO", Char(2)},
                  {"CST", Integer, NotNull},
                  {"CODPRODFORNECEDOR", Varchar(200), NotNull},
                  {"DESCRFORNECEDOR", Varchar(200)},
                  {"INDCODGERAL", Integer},
                  {"CODGERAL", Varchar(200)},
                  {"CODTRIBUTACAO", Varchar(200)},
                  {"BASECALCULO", Numeric(14, 2), NotNull},
                  {"MULTIPLICADOR", Numeric(14, 2)},
                  {"IMPDECLARADO", Numeric(14, 2)},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando a FK FKDIANFEPRODUTOCODDIANFE...");
  CriarChaveEstrangeira(dm, "DIANFEPRODUTO", "FKDIANFEPRODUTOCODDIANFE", "CODIGODIANFE", "DIANFE");
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando a FK FKDIANFEPRODUTOCODPRODUTO...");
  CriarChaveEstrangeira(dm, "DIANFEPRODUTO", "FKDIANFEPRODUTOCODPRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO", "PRODUTO");
}

// Every column of the new layout has its source in the old, so the table is changed in place and keeps its rows.
void RecriarTabelaINCENTIVOFATORAM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando a constraint FKINCENTIVOFATORAMESTAB...");
  dm.DeletarCONSTRAINTS("INCENTIVOFATORAM", "FKINCENTIVOFATORAMESTAB");
  dm.IncProgresso("Deletando a tabela INCENTIVOFATORAM...");
  if (dm.TabelaCampoExiste("INCENTIVOFATORAM", "DATA")) {
    ExcluirFatoresForaDoLayout(dm);
    // The factors that stay are named by the key they had, whose date is now the competence.
    if (const RegistrosNomeados fatores = NomearRegistros("INCENTIVOFATORAM"); !fatores.linhas.Vazio()) {
      Avisar(
          Format("INCENTIVOFATORAM: a data (DATA) dos fatores de incentivo do Amazonas passa a ser a competência "
                 "(COMPETENCIA), com o mesmo valor, e o valor complementar sai da chave; ficam %d fator(es)%s.",
                 fatores.linhas.Quantidade(), fatores.Texto()));
    }
    dm.DeletarPRIMARYKEY("INCENTIVOFATORAM");
    dm.MudarNomeCampo("INCENTIVOFATORAM", "DATA", "COMPETENCIA");
  }
  dm.IncProgresso("Criando Tabela INCENTIVOFATORAM...");
  dm.MudarTipoCampo("INCENTIVOFATORAM", "CODIGOINCENTIVO", Smallint);
  dm.MudarNotNullCampo("INCENTIVOFATORAM", "FATOR", {.allowNull = false});
  dm.CriarPRIMARYKEY("INCENTIVOFATORAM", "CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, CODIGOAJUSTE, CODIGOINCENTIVO");
  CriarChaveEstrangeira(dm, "INCENTIVOFATORAM", "FKINCENTIVOFATORAMESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");
}

void AtualizarLANCAOUTRAOPEOperacoesAM(TnDMConvBase& dm) {
  // As 22.4.0 and 22.5.0 created them. One that is plainly the customer's is one that those releases kept.
  const OperacaoSemAjustes operacoes[]{
      {130014, "(-) Deducoes do Valor do Imposto Apurado", 1301, {.reference = "ICMS 14"}},
      {130030, "(-) Deduções do Valor do Imposto Apurado - Sub-Apuração", 1301, {.reference = "ICMS 30"}},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Alterado OPERACAOFIS...");
  EmTransacao(dm, [&] {
    PassarALancarOutraOperacao(operacoes, [&](std::int64_t codigo) {
      dm.ExecutarSQL(FormatSQL("update OPERACAOFIS set LANCAOUTRAOPE = '1' where CODIGOOPERACAOFIS = %s", codigo),
                     {neKeyViolation, neForeignKey});
    });
  });
}

void CriarCampoPORTEEMPRESA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo PORTEEMPRESA na Tabela OPCAOICMSAM...");
  dm.CriarCampo("OPCAOICMSAM", "PORTEEMPRESA", Smallint,
                {.fill = "update OPCAOICMSAM set PORTEEMPRESA = 0 where PORTEEMPRESA is null"});
}

void RetirarNotNullOPCAOICMSAM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  for (const char* campo :
       {"REGIMEAPURACAO", "PERIODOAPUICMSAM", "PERIODOAPUCIAP", "CODIGOIMPOSTOICMS", "CODIGOIMPOSTOSUBTRIBUT"}) {
    dm.IncProgresso(Format("Tirando NOT NULL do campo %s na Tabela OPCAOICMSAM...", campo));
    dm.MudarNotNullCampo("OPCAOICMSAM", campo, {.allowNull = true});
  }
}

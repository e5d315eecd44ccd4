// Release 22.6.1: the Amazonas taxes, sub-assessment settings and special debits, and a new key for the settings of
// the guide automation.

#include <algorithm>

#include "frame/apuracao_icms.h"
#include "frame/frame.h"
#include "frame/impostos.h"
#include "host/notices.h"
#include "host/published_tables.h"

namespace {

// The key takes in the operation and the adjustment code, so one configurator may hold many pairs
// for an establishment but each pair once. INDSUBAPURACAO stays outside the key: a pair belongs to
// a single sub-assessment, and moving it to another is an update, not a second row.
void CriarTabelaCONFIGSUBAPURACAOICMSAM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CONFIGSUBAPURACAOICMSAM...");
  CriarTabela(dm, "CONFIGSUBAPURACAOICMSAM",
              "IDCONFIGURADOR, CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, CODIGOAJUSTE",
              {
                  {"IDCONFIGURADOR", Numeric(15), NotNull},
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                  {"CODIGOAJUSTE", Varchar(20), NotNull},
                  {"INDSUBAPURACAO", Integer, NotNull},
                  {"TIPOTABELASPED", Varchar(20), NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKCONFIGURADOREMPRESA...");
  CriarChaveEstrangeira(dm, "CONFIGSUBAPURACAOICMSAM", "FKCONFIGURADOEMPRESA", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");
  dm.IncProgresso("Criando FK FKCONFIGURADORINDSUBAPURACAO...");
  // INDSUBAPURACAO has to exist in INDICADOR, so that table must be filled before settings are
  // stored here.
  dm.CriarCONSTRAINTS("CONFIGSUBAPURACAOICMSAM", "FKCONFIGURADORINDSUBAPURACAO", "INDSUBAPURACAO", "INDSUBAPURACAO",
                      "INDICADOR");
}

// Each row ties a 1925 operation and adjustment, which are in the key, to a 1921 pair, which is
// not: a 1925 pair leads to just one 1921 pair per configurator and establishment. All columns are
// NOT NULL, so a row can be written only once the rate and the 1926 amount are known.
void CriarTabelaDETALHESUBAPURACAOICMSAM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela DetalheSubApuracaoICMSAM...");
  CriarTabela(dm, "DETALHESUBAPURACAOICMSAM",
              "IDCONFIGURADOR, CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS1925, CODIGOAJUSTE1925",
              {
                  {"IDCONFIGURADOR", Numeric(15), NotNull},
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOOPERACAOFIS1925", Numeric(10), NotNull},
                  {"CODIGOAJUSTE1925", Varchar(20), NotNull},
                  {"TIPOTABELASPED1925", Varchar(20), NotNull},
                  {"ALIQUOTACONTRIBUICAO", Numeric(14, 2), NotNull},
                  {"CODIGOOPERACAOFIS1921", Numeric(10), NotNull},
                  {"CODIGOAJUSTE1921", Varchar(20), NotNull},
                  {"TIPOTABELASPED1921", Varchar(20), NotNull},
                  {"IMPOSTO1926", Numeric(14, 2), NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKDETALHESUBAPURACAOICMSAM...");
  CriarChaveEstrangeira(dm, "DETALHESUBAPURACAOICMSAM", "FKDETALHESUBAPURACAOICMSAM", "CODIGOEMPRESA, CODIGOESTAB",
                        "ESTAB");
}

// The three columns are given consecutive positions, 20 to 22, and are created in that order so
// that each position already has its predecessor in place.
void CriarCamposIncentivadoOPCAOICMSAM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo APURARICMSINCENTIVADO na Tabela OPCAOICMSAM...");
  dm.CriarCampo("OPCAOICMSAM", "APURARICMSINCENTIVADO", Varchar(1), {.position = 20});
  dm.IncProgresso("Criando campo CODIGOIMPOSTOINCENTIVADO na Tabela OPCAOICMSAM...");
  dm.CriarCampo("OPCAOICMSAM", "CODIGOIMPOSTOINCENTIVADO", Integer, {.position = 21});
  dm.IncProgresso("Criando campo VARIACAOIMPOSTOINCENTIVADO na Tabela OPCAOICMSAM...");
  dm.CriarCampo("OPCAOICMSAM", "VARIACAOIMPOSTOINCENTIVADO", Smallint, {.position = 22});
}

void CriarCampoTIPOTABELASPEDOUTRAOPERACAOICMSAM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo TIPOTABELASPED na Tabela OUTRAOPERACAOICMSAM...");
  dm.CriarCampo("OUTRAOPERACAOICMSAM", "TIPOTABELASPED", Varchar(20));
}

void CriarTabelaTOTALICMSAMDEBESPECIAIS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela TOTALICMSAMDEBESPECIAIS...");
  // The layout comes from a helper that takes the state, so only what is particular to Amazonas is
  // passed: the type of the SPED table column, the sub-assessment and no closing columns. The keys
  // are made by a second call, which needs the table to exist.
  CriarTabelaDebitosEspeciaisICMS(dm, "AM", {.tipoTabelaSped = Varchar(10), .comSubApuracao = true, .finais = {}});
  CriarChavesDebitosEspeciaisICMS(dm, "AM", "");
}

// Gives the text under which a revenue code is stored. Code 1303 is found in the list below and
// returned as written there; 1304 is not in it, so its text comes from the published table in
// capitals.
std::string DescricaoImpostoAM(int codigo) {
  // These texts hold over the published ones.
  constexpr Imposto proprias[]{
      {1303, "ICMS - INSUMO IND. ESTRANG. C/REDUÇÃO"},
      {1307, "ICMS - ANTECIPADO DECLARADO – DIFERENÇA"},
      {1309, "ICMS - DECLARADO - SUBSTITUI?AO TRIBUTARIA"},
      {1329, "ICMS - GADO EM P?"},
      {1345, "ICMS - ICMS - ANTECIPADO COM ACRÉSCIMO-INADIMPLÊNCIA-DE. 32.477/12"},
      {1401, "ICMS - PARCELADO - AUTOS DE INFRACAO"},
      {1499, "OUTRAS INFRACOES"},
      {3849, "DOACAO AO FUNDO DE PROMOCAO SOCIAL"},
      {3960, "FPS - CARTÃO SOCIAL"},
      {6406, "CONTRIBUICAO P/ U.E.A - LEI 2826/03 (1,5% S/ CREDITO ESTIMULO INFERIOR A 100"},
      {9830, "ICMS - RESTITUIVEL"},
      {9850, "FTI - SOBRE IMPORTACAO E COMERCIALIZACAO"},
      {9883, "FMPES - EXERCICIOS ANTERIORES"},
  };

  // The search is linear and needs no sorting of the list. When the code is absent it yields the
  // end of the array, which must not be dereferenced, hence the test before the text is read.
  const Imposto* propria = std::ranges::find(proprias, codigo, &Imposto::codigo);
  if (propria != std::end(proprias)) return std::string(propria->descricao);
  // Only the published texts are put in capitals; those of the list above are returned untouched.
  return UpperCase(TextoOuRotulo(TabelaPublicada::CodigosDeReceitaAM, codigo));
}

// Creates the tax group 2.23 when it is missing and then the Amazonas taxes inside it. The group
// has to come first, because the taxes are inserted under it, and both go in one transaction so
// that a failure does not leave a group with part of its taxes.
void InserirImpostosAM(TnDMConvBase& dm) {
  // Both ends belong to the range, so a single code is written with the same number twice.
  struct Faixa {
    int primeiro;
    int ultimo;
  };
  // The ranges add up to 144 codes: 1303 to 1401 gives 99 of them, 9850 to 9871 gives 22, and the
  // others fill the rest. A range takes in each number between its ends, whether or not
  // DescricaoImpostoAM has a text of its own for it.
  constexpr Faixa codigos[]{
      {1303, 1401}, {1499, 1499}, {3849, 3849}, {3862, 3868}, {3960, 3960},
      {6401, 6408}, {9830, 9830}, {9850, 9871}, {9880, 9883},
  };

  dm.Reconectar(10, false);
  const GrupoDeImpostos grupo(dm, "2.23");
  const std::int64_t moeda = PegarCodigoMoedaReal("2.23");
  EmTransacao(dm, [&] {
    // The group may already be there from an earlier run or from the customer; it is then left as
    // it is and only the taxes are inserted.
    if (!nDMSQLDataSet.PegarTemRegistro("IMPOSTOGRUPO", "CODIGOGRUPOIMPOSTO", "CODIGOGRUPOIMPOSTO = '2.23'")) {
      dm.IncProgresso("Incluindo Grupo de impostos(IMPOSTOGRUPO)...");
      InserirGrupoImposto(dm, "2.23", "ICMS - AM", {neKeyViolation, neForeignKey});
    }
    dm.IncProgresso("Incluindo Impostos(IMPOSTO)...");
    for (const auto& [primeiro, ultimo] : codigos) {
      // The test is <= because the last code is included: {3862, 3868} inserts seven taxes, and
      // {1499, 1499} inserts one.
      for (int codigo = primeiro; codigo <= ultimo; ++codigo)
        grupo.InserirImposto(codigo, DescricaoImpostoAM(codigo), moeda);
    }
  });
  dm.Reconectar(10, false);
}

// Release 22.7.0 later makes CODPRODINTERNOMATRINAC part of the primary key of MATRINAC. Here it
// is a plain column, with no value given to the rows that already exist.
void CriarCamposMATRINAC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODPRODINTERNOMATRINAC na Tabela MATRINAC...");
  dm.CriarCampo("MATRINAC", "CODPRODINTERNOMATRINAC", Varchar(200), {.position = 3});
  dm.IncProgresso("Criando campo REFERENCIA na Tabela MATRINAC...");
  dm.CriarCampo("MATRINAC", "REFERENCIA", Varchar(200), {.position = 10});
  dm.IncProgresso("Criando campo DESCRICAO na Tabela MATRINAC...");
  dm.CriarCampo("MATRINAC", "DESCRICAO", Varchar(200), {.position = 11});
}

// Same type and length as the column of that name in MATRINAC; a change to one has to be made in
// the other, or a code could fit in one table and not in the other.
void CriarCampoCODPRODINTERNOMATRINACDIANFEPRODUTO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODPRODINTERNOMATRINAC na Tabela DIANFEPRODUTO...");
  dm.CriarCampo("DIANFEPRODUTO", "CODPRODINTERNOMATRINAC", Varchar(200), {.position = 3});
}

// Holds a person's secondary activities, one row for each. The key of both columns refuses the
// same activity twice for one person.
void CriarTabelaPESSOAATIVIDADESECUNDARIA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela PESSOAATIVIDADESECUNDARIA...");
  CriarTabela(dm, "PESSOAATIVIDADESECUNDARIA", "CODIGOPESSOA, CODIGOATIVFEDERAL",
              {
                  {"CODIGOPESSOA", Integer, NotNull},
                  {"CODIGOATIVFEDERAL", Varchar(9), NotNull},
              });
  dm.IncProgresso("Criando FK's' PESSOAATIVIDADESECUNDARIA...");
  // With both keys cascading, deleting either the federal activity or the person also deletes the
  // rows that join them, so neither deletion is blocked by this table.
  CriarChaveEstrangeira(dm, "PESSOAATIVIDADESECUNDARIA", "FKPESSOAATIVSECATIVFEDERAL", "CODIGOATIVFEDERAL",
                        "ATIVFEDERAL", {.onDelete = Cascade});
  CriarChaveEstrangeira(dm, "PESSOAATIVIDADESECUNDARIA", "FKPESSOAATIVSECPESSOA", "CODIGOPESSOA", "PESSOA",
                        {.onDelete = Cascade});
}

void CriarCampoORIGEMCALCULO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo ORIGEMCALCULO na Tabela RECIBOFERIAS...");
  dm.CriarCampo("RECIBOFERIAS", "ORIGEMCALCULO", Smallint, {.position = 33});
}

// Replaces the key column CODIGOCONFIG by CODIGOCONFIGGUIAAUTOMATIZADA and keeps its values. The
// order matters: the old key goes first, the new column is filled while the old one still exists,
// and the new key is made last, over values that are complete.
void AlterarChaveCFGAUTOMGUIAS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo PK da Tabela CFGAUTOMGUIAS...");
  dm.DeletarPRIMARYKEY("CFGAUTOMGUIAS");
  dm.IncProgresso("Criando campo CODIGOCONFIGGUIAAUTOMATIZADA na Tabela CFGAUTOMGUIAS...");
  // The fill copies the old code, so a row with CODIGOCONFIG 7 gets 7 in the new column. It is
  // what lets the column be NOT NULL in a table that already has rows, and the IS NULL test keeps
  // it from touching a value already set.
  dm.CriarCampo("CFGAUTOMGUIAS", "CODIGOCONFIGGUIAAUTOMATIZADA", Integer,
                {.position = 0,
                 .notNull = true,
                 .fill = "UPDATE CFGAUTOMGUIAS SET CODIGOCONFIGGUIAAUTOMATIZADA = CODIGOCONFIG WHERE "
                         "CODIGOCONFIGGUIAAUTOMATIZADA IS NULL"});
  dm.IncProgresso("Deletando Campo CODIGOCONFIG da Tabela CFGAUTOMGUIAS...");
  dm.DeletarCampo("CFGAUTOMGUIAS", "CODIGOCONFIG");
  dm.IncProgresso("Criando PK na Tabela CFGAUTOMGUIAS...");
  // This fails if two rows carry the same value, so CODIGOCONFIG must have been unique across the
  // table on its own.
  dm.CriarPRIMARYKEY("CFGAUTOMGUIAS", "CODIGOCONFIGGUIAAUTOMATIZADA");
}

void RemoverPaineisCFGUSUARIO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo dados CFGUSUARIO do Davo...");
  // The parentheses matter, since AND binds tighter than OR: without them any name containing davo
  // would match, panel or not. Names are compared in lower case, so PainelObrigacao matches, while
  // GradeDavo does not because it lacks painel.
  constexpr std::string_view dosPaineis =
      "{LCASE(NOMEOBJETO)} LIKE '%painel%' "
      "AND ({LCASE(NOMEOBJETO)} LIKE '%obrigacao%' OR {LCASE(NOMEOBJETO)} LIKE '%davo%')";
  EmTransacao(dm, [&] {
    // Notice and deletion use the same condition, so what is told is what goes. The notice has to
    // come first, while the rows can still be found.
    AvisarConfiguracoesExcluidas("os painéis de obrigações e do Davo mudaram", dosPaineis);
    // The LIKE patterns contain percent signs; they reach Format as an argument and not as part of
    // the format text, so they are not taken for placeholders.
    dm.ExecutarSQL(Format("DELETE FROM CFGUSUARIO WHERE %s", dosPaineis));
  });
}

// Raises the empty or zero transfer limit of each bank to 5000 and tells the customer which banks
// changed. It works in three passes: note the banks and what they held, update them, and read back
// which ones really hold the new limit.
void AtualizarVALORTRANSFELETRONICA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando o valor do campo BANCO.VALORTRANSFELETRONICA ...");
  // Every bank that the update gives the new limit is told, by what it held: a 0 that the customer set, or none.
  std::vector<std::string> zerados;
  std::vector<std::string> vazios;
  // This must run before the update, after which an empty limit and a zero can no longer be told
  // apart.
  for (const Registro& banco : ExecutarSQL("SELECT CODIGOBANCO, VALORTRANSFELETRONICA FROM BANCO WHERE "
                                           "VALORTRANSFELETRONICA IS NULL OR VALORTRANSFELETRONICA = 0 ORDER BY "
                                           "CODIGOBANCO")) {
    (banco["VALORTRANSFELETRONICA"].IsNull() ? vazios : zerados).push_back(banco["CODIGOBANCO"].AsString());
  }
  ExecutarEmTransacao(dm,
                      "UPDATE BANCO SET VALORTRANSFELETRONICA = 5000 "
                      "WHERE VALORTRANSFELETRONICA IS NULL OR VALORTRANSFELETRONICA = 0",
                      {neKeyViolation});
  // Told of the banks that hold the new limit: a key of the customer's may have refused the whole update. A server
  // takes only so many codes listed in one statement: they are asked a thousand at a time.
  const auto comOLimite = [](const std::vector<std::string>& codigos) {
    // An empty list skips the loop and returns no banks, so an IN with nothing between its
    // parentheses is never sent.
    Nomeados bancos;
    // With 2500 codes the slices are 0 to 999, 1000 to 1999 and 2000 to 2499; std::min cuts the
    // last one at the end of the list.
    for (std::size_t inicio = 0; inicio < codigos.size(); inicio += 1000) {
      const std::vector<std::string> parte(
          codigos.begin() + static_cast<std::ptrdiff_t>(inicio),
          codigos.begin() + static_cast<std::ptrdiff_t>(std::min(codigos.size(), inicio + 1000)));
      for (const Registro& banco : ExecutarSQL(
               Format("SELECT CODIGOBANCO FROM BANCO WHERE VALORTRANSFELETRONICA = 5000 AND CODIGOBANCO IN (%s) "
                      "ORDER BY CODIGOBANCO",
                      Join(parte, ", ")))) {
        bancos.Incluir(banco["CODIGOBANCO"].AsString());
      }
    }
    return bancos;
  };
  // A bank that already had 5000 is in neither list and is not named. If the update was refused,
  // both results are empty and no notice goes out.
  if (const Nomeados bancos = comOLimite(zerados); !bancos.Vazio()) {
    Avisar(
        Format("BANCO: o valor limite da transferência eletrônica (VALORTRANSFELETRONICA) passou de 0 para 5000 "
               "em %d banco(s): %s.",
               bancos.Quantidade(), bancos.Texto()));
  }
  if (const Nomeados bancos = comOLimite(vazios); !bancos.Vazio()) {
    Avisar(
        Format("BANCO: o valor limite da transferência eletrônica (VALORTRANSFELETRONICA), que estava vazio, passou "
               "para 5000 em %d banco(s): %s.",
               bancos.Quantidade(), bancos.Texto()));
  }
}

// Release 22.7.0 adds columns to the detail and special debits tables made here and builds a key
// on the MATRINAC column, so these steps have to be complete before that release runs.
void ConverterAmazonas(TnDMConvBase& dm) {
  CriarTabelaCONFIGSUBAPURACAOICMSAM(dm);
  CriarTabelaDETALHESUBAPURACAOICMSAM(dm);
  CriarCamposIncentivadoOPCAOICMSAM(dm);
  CriarCampoTIPOTABELASPEDOUTRAOPERACAOICMSAM(dm);
  CriarTabelaTOTALICMSAMDEBESPECIAIS(dm);
  InserirImpostosAM(dm);
  CriarCamposMATRINAC(dm);
  CriarCampoCODPRODINTERNOMATRINACDIANFEPRODUTO(dm);
}

void ConverterCadastros(TnDMConvBase& dm) { CriarTabelaPESSOAATIVIDADESECUNDARIA(dm); }

void ConverterFolha(TnDMConvBase& dm) {
  CriarCampoORIGEMCALCULO(dm);
  AlterarChaveCFGAUTOMGUIAS(dm);
}

void ConverterDavo(TnDMConvBase& dm) { RemoverPaineisCFGUSUARIO(dm); }

void ConverterBancos(TnDMConvBase& dm) { AtualizarVALORTRANSFELETRONICA(dm); }

}  // namespace

// The version this release starts from, written with all four parts.
std::uint32_t Anterior() { return VerStrToLongWord("22.6.0.0", 4); }

void Converter(TnDMConvBase& dm) {
  // The taxes that a step adds need the real: a database without it stops before anything is written.
  RecusarFaltaDeMoedaReal("2.23");
  ExecutarSequenciadores(dm, {ConverterAmazonas, ConverterCadastros, ConverterFolha, ConverterDavo, ConverterBancos});
}

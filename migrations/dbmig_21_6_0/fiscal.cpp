/*
 * Creates the fiscal tables of the release: import parameters, product characteristics by pair of
 * states, converted values for four SPED records, exceptions to the tax grid and a mapping of
 * product groups. The four SPED tables share one helper, which puts the columns identifying a
 * fiscal item in front of those of the record and ties each row to its item. The other functions
 * each handle a single table. RemoverChavesCaracteristicas must follow
 * CriarTabelaCaracteristicasPorEstado, because it works on the table created there. The remaining
 * tables depend on ones that must already be in the database, such as PRODUTO, ESTADO and CFOP.
 */
#include "passos.h"

namespace {

/// The items of inbound or of outbound entries.
struct Itens {
  // Table of the items, which the foreign key of a SPED table references.
  const char* tabela;
  // Column that identifies the entry an item belongs to. Its name differs between inbound and
  // outbound, and the SPED table reuses it unchanged.
  const char* chave;
};

constexpr Itens entradas{"LCTOFISENTPRODUTO", "CHAVELCTOFISENT"};
constexpr Itens saidas{"LCTOFISSAIPRODUTO", "CHAVELCTOFISSAI"};

// Creates one SPED table as an extension of an item table. The caller passes only the columns
// particular to the record; the identifying columns, the primary key and the foreign key are
// derived from itens.
void CriarTabelaRegistroSPED(TnDMConvBase& dm, std::string_view tabela, Itens itens, std::string_view chaveEstrangeira,
                             const std::vector<Coluna>& colunas) {
  // For entradas this gives "CODIGOEMPRESA, CHAVELCTOFISENT, SEQ". The same text serves as primary
  // key and as foreign key, so an item has at most one row in each SPED table.
  const std::string chave = Format("CODIGOEMPRESA, %s, SEQ", itens.chave);
  // CODIGOESTAB is stored with the row but is not part of the key. The types of the key columns
  // have to agree with those of the item table, or the foreign key cannot be created.
  const std::vector<Coluna> item{
      {"CODIGOEMPRESA", Smallint, NotNull},
      {"CODIGOESTAB", Smallint, NotNull},
      {itens.chave, Numeric(10), NotNull},
      {"SEQ", Smallint, NotNull},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso(Format("Criando tabela %s...", tabela));
  // The identifying columns come first and the record's own columns follow in the order the caller
  // listed them.
  CriarTabela(dm, tabela, chave, item + colunas);
  // Deleting a fiscal item deletes its converted values, so none are left without an item. An
  // item's key cannot be changed while such a row exists.
  CriarChaveEstrangeira(dm, tabela, chaveEstrangeira, chave, itens.tabela, {.onDelete = Cascade, .onUpdate = Restrict});
}

}  // namespace

void CriarTabelaParametrosImportacaoJYX(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CFGPARAMETROIMPORTACAOJYX...");
  // Each combination of company, establishment, movement and routine has one row, with its
  // settings in a single text of up to 4000 characters. PARAMETROS may be null, so a row can exist
  // without settings.
  CriarTabela(dm, "CFGPARAMETROIMPORTACAOJYX", "CODIGOEMPRESA, CODIGOESTAB, MOVIMENTO, ROTINA",
              {
                  {"CODIGOEMPRESA", Integer, NotNull},
                  {"CODIGOESTAB", Integer, NotNull},
                  {"MOVIMENTO", Smallint, NotNull},
                  {"ROTINA", Smallint, NotNull},
                  {"PARAMETROS", Varchar(4000)},
              });
}

void CriarTabelaCaracteristicasPorEstado(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela AUDITORRELACPRODCARACESTAD...");
  // The direction counts in the key: a product going from SP to RJ and the same product going from
  // RJ to SP are two rows. The NCM, both characteristics and the time stamp are mandatory, while
  // bar code and CEST may be missing.
  CriarTabela(dm, "AUDITORRELACPRODCARACESTAD", "CODIGOEMPRESA, CODIGOPRODUTO, SIGLAESTADOORIGEM, SIGLAESTADODESTINO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOPRODUTO", Numeric(15), NotNull},
                  {"SIGLAESTADOORIGEM", Char(2), NotNull},
                  {"SIGLAESTADODESTINO", Char(2), NotNull},
                  {"CODBARRA", Varchar(100)},
                  {"CODIGONCM", Varchar(12), NotNull},
                  {"CODIGOCEST", Integer},
                  {"CARACICMS", Varchar(11), NotNull},
                  {"CARACPIS", Varchar(11), NotNull},
                  {"DATAHORACARAC", Timestamp, NotNull},
              });
  dm.IncProgresso("Criando Constraint FKEMPRESA na Tabela AUDITORRELACPRODCARACESTAD...");
  // No delete or update rule is passed here, so the defaults of CriarChaveEstrangeira apply,
  // unlike the SPED tables, which ask for a cascade.
  CriarChaveEstrangeira(dm, "AUDITORRELACPRODCARACESTAD", "FKEMPRESA", "CODIGOEMPRESA", "EMPRESA");
  dm.IncProgresso("Criando Constraint FKESTADODESTINO na Tabela AUDITORRELACPRODCARACESTAD...");
  // The referenced column is given explicitly, because origin and destination both point at
  // ESTADO.SIGLAESTADO under names of their own.
  dm.CriarCONSTRAINTS("AUDITORRELACPRODCARACESTAD", "FKESTADODESTINO", "SIGLAESTADODESTINO", "ESTADO", "SIGLAESTADO");
  dm.IncProgresso("Criando Constraint FKESTADOORIGEM na Tabela AUDITORRELACPRODCARACESTAD...");
  dm.CriarCONSTRAINTS("AUDITORRELACPRODCARACESTAD", "FKESTADOORIGEM", "SIGLAESTADOORIGEM", "ESTADO", "SIGLAESTADO");
  dm.IncProgresso("Criando Constraint FKNCM na Tabela AUDITORRELACPRODCARACESTAD...");
  CriarChaveEstrangeira(dm, "AUDITORRELACPRODCARACESTAD", "FKNCM", "CODIGONCM", "NCM");
  dm.IncProgresso("Criando Constraint FKPRODUTO na Tabela AUDITORRELACPRODCARACESTAD...");
  // Products are numbered within a company, so the reference needs both columns; the product code
  // alone would not identify one.
  CriarChaveEstrangeira(dm, "AUDITORRELACPRODCARACESTAD", "FKPRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO", "PRODUTO");
}

// Quantities and unit values use Numeric(14, 6): six decimals and up to eight digits before them,
// so 99999999.999999 is the largest value. They are nullable in all four tables, whereas the
// product, the entry date and ORIGEMDADO must be filled, so a row can be stored before its values
// are known.
void CriarTabelasValoresConvertidosSPED(TnDMConvBase& dm) {
  CriarTabelaRegistroSPED(dm, "LCTOFISENTPRODUTOSPEDC180", entradas, "FKLCTOFISENTPRODUTOSPEDC180ENT",
                          {
                              {"DATALCTOFIS", Date, NotNull},
                              {"CODIGOPRODUTOC180", Numeric(15), NotNull},
                              {"CODRESPRET", Smallint},
                              {"QUANTCONV", Numeric(14, 6)},
                              {"UNID", Varchar(6)},
                              {"VLUNITCONV", Numeric(14, 6)},
                              {"VLUNITICMSOPCONV", Numeric(14, 6)},
                              {"VLUNITBCICMSSTCONV", Numeric(14, 6)},
                              {"VLUNITICMSSTCONV", Numeric(14, 6)},
                              {"VLUNITFCPSTCONV", Numeric(14, 6)},
                              {"ORIGEMDADO", Smallint, NotNull},
                          });
  // The row belongs to an inbound item, but the columns ending in SAIDA describe an outbound
  // document. That document is held only as copied data with no foreign key, so it need not exist
  // in the database. Its 44-character key has the length of the access key of an electronic fiscal
  // document.
  CriarTabelaRegistroSPED(dm, "LCTOFISENTPRODUTOSPEDC181", entradas, "FKENTPRODSPEDC181ENTPROD",
                          {
                              {"CODIGOPRODUTOC181", Numeric(15), NotNull},
                              {"DATALCTOFIS", Date, NotNull},
                              {"QUANTCONV", Numeric(14, 6)},
                              {"UNID", Varchar(6)},
                              {"CODMODSAIDA", Varchar(2)},
                              {"SERIESAIDA", Varchar(3)},
                              {"ECFFABSAIDA", Varchar(21)},
                              {"NUMDOCSAIDA", Integer},
                              {"CHVDFESAIDA", Varchar(44)},
                              {"DTDOCSAIDA", Date},
                              {"SEQSAIDA", Smallint},
                              {"VLUNCONVSAIDA", Numeric(14, 6)},
                              {"VLUNICMSOPESTCONVSAIDA", Numeric(14, 6)},
                              {"VLUNICMSSTESTCONVSAIDA", Numeric(14, 6)},
                              {"VLUNFCPICMSSTESTCONVSAIDA", Numeric(14, 6)},
                              {"VLUNICMSNAOPERACAOCONVSAIDA", Numeric(14, 6)},
                              {"VLUNICMSOPCONVSAIDA", Numeric(14, 6)},
                              {"VLUNICMSSTCONVREST", Numeric(14, 6)},
                              {"VLUNFCPSTCONVREST", Numeric(14, 6)},
                              {"VLUNICMSSTCONVCOMPL", Numeric(14, 6)},
                              {"VLUNFCPSTCONVCOMPL", Numeric(14, 6)},
                              {"ORIGEMDADO", Smallint, NotNull},
                          });
  // Unlike C181 and C186, this record carries no columns for another document: its values concern
  // the outbound item itself, along with its CST and CFOP.
  CriarTabelaRegistroSPED(dm, "LCTOFISSAIPRODUTOSPEDC185", saidas, "FKSAIPRODSPEDC185SAIPROD",
                          {
                              {"CODIGOPRODUTOC185", Numeric(15), NotNull},
                              {"DATALCTOFIS", Date, NotNull},
                              {"CSTICMS", Smallint},
                              {"CFOP", Integer},
                              {"QUANTCONV", Numeric(14, 6)},
                              {"UNID", Varchar(6)},
                              {"VLUNCONV", Numeric(14, 6)},
                              {"VLUNICMSNAOPERACAOCONV", Numeric(14, 6)},
                              {"VLUNICMSOPCONV", Numeric(14, 6)},
                              {"VLUNICMSOPESTCONV", Numeric(14, 6)},
                              {"VLUNICMSSTESTCONV", Numeric(14, 6)},
                              {"VLUNFCPICMSSTESTCONV", Numeric(14, 6)},
                              {"VLUNICMSSTCONVREST", Numeric(14, 6)},
                              {"VLUNFCPSTCONVREST", Numeric(14, 6)},
                              {"VLUNICMSSTCONVCOMPL", Numeric(14, 6)},
                              {"VLUNFCPSTCONVCOMPL", Numeric(14, 6)},
                              {"ORIGEMDADO", Smallint, NotNull},
                          });
  // The mirror image of C181: the row belongs to an outbound item and the columns ending in
  // ENTRADA describe an inbound document, again without a foreign key to it.
  CriarTabelaRegistroSPED(dm, "LCTOFISSAIPRODUTOSPEDC186", saidas, "FKSAIPRODSPEDC186SAIPROD",
                          {
                              {"CODIGOPRODUTOC186", Numeric(15), NotNull},
                              {"DATALCTOFIS", Date, NotNull},
                              {"CSTICMS", Smallint},
                              {"CFOP", Integer},
                              {"QUANTCONV", Numeric(14, 6)},
                              {"UNID", Varchar(6)},
                              {"CODMODENTRADA", Varchar(2)},
                              {"SERIEENTRADA", Varchar(3)},
                              {"NUMDOCENTRADA", Integer},
                              {"CHVDFEENTRADA", Varchar(44)},
                              {"DTDOCENTRADA", Date},
                              {"SEQENTRADA", Smallint},
                              {"VLUNCONVENTRADA", Numeric(14, 6)},
                              {"VLUNICMSOPCONVENTRADA", Numeric(14, 6)},
                              {"VLUNBCICMSSTCONVENTRADA", Numeric(14, 6)},
                              {"VLUNICMSSTCONVENTRADA", Numeric(14, 6)},
                              {"VLUNTFCPSTCONVENTRADA", Numeric(14, 6)},
                              {"ORIGEMDADO", Smallint, NotNull},
                          });
}

void CriarTabelaExcecoesGradeTributaria(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela GRADETRIBUTARIAEXCECAO...");
  // All eight key columns are mandatory, so an exception cannot leave one null to mean any value.
  // The same product sold to two states needs two rows, even if the rest is equal. Numeric(5, 2)
  // reaches 999.99, so 18.00 and 100.00 fit and 1000 does not.
  CriarTabela(dm, "GRADETRIBUTARIAEXCECAO",
              "CODIGOEMPRESA, CODIGOESTAB, CODIGOPRODUTO, CLASSEFISCAL, SIGLAESTADO, CODIGOCFOP, CODIGOPESSOA, "
              "CODIGOCARACTERISTICA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOPRODUTO", Numeric(15), NotNull},
                  {"CLASSEFISCAL", Smallint, NotNull},
                  {"SIGLAESTADO", Char(2), NotNull},
                  {"CODIGOCFOP", Integer, NotNull},
                  {"CODIGOPESSOA", Integer, NotNull},
                  {"CODIGOCARACTERISTICA", Integer, NotNull},
                  {"DESCRICAOCARACTERISTICA", Varchar(300)},
                  {"CSTICMS", Integer},
                  {"ALIQUOTAICMS", Numeric(5, 2)},
                  {"BASEICMS", Numeric(5, 2)},
                  {"VALORICMS", Numeric(5, 2)},
                  {"REDUCAOICMS", Numeric(5, 2)},
                  {"DIFERIMENTOICMS", Numeric(5, 2)},
                  {"CSTPIS", Integer},
                  {"ALIQUOTAPIS", Numeric(5, 2)},
                  {"BASEPIS", Numeric(5, 2)},
                  {"VALORPIS", Numeric(5, 2)},
                  {"CSTCOFINS", Integer},
                  {"ALIQUOTACOFINS", Numeric(5, 2)},
                  {"BASECOFINS", Numeric(5, 2)},
                  {"VALORCOFINS", Numeric(5, 2)},
                  {"DATAATUALIZACAO", Timestamp, NotNull},
              });
  dm.IncProgresso("Criando Constraint FKGRADETRIBUTARIAEXCECAOCFO na Tabela GRADETRIBUTARIAEXCECAO...");
  // A CFOP is looked up within its company and establishment, so a code registered for
  // establishment 1 does not serve an exception of establishment 2.
  CriarChaveEstrangeira(dm, "GRADETRIBUTARIAEXCECAO", "FKGRADETRIBUTARIAEXCECAOCFO",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP", "CFOP");
  dm.IncProgresso("Criando Constraint FKGRADETRIBUTARIAEXCECAOCLA na Tabela GRADETRIBUTARIAEXCECAO...");
  // The first CLASSEFISCAL is the column and the second is the table it references.
  CriarChaveEstrangeira(dm, "GRADETRIBUTARIAEXCECAO", "FKGRADETRIBUTARIAEXCECAOCLA", "CLASSEFISCAL", "CLASSEFISCAL");
  dm.IncProgresso("Criando Constraint FKGRADETRIBUTARIAEXCECAOEST na Tabela GRADETRIBUTARIAEXCECAO...");
  // An establishment needs its row in CFGESTABFIS before it can have exceptions.
  CriarChaveEstrangeira(dm, "GRADETRIBUTARIAEXCECAO", "FKGRADETRIBUTARIAEXCECAOEST", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
  dm.IncProgresso("Criando Constraint FKGRADETRIBUTARIAEXCECAOPES na Tabela GRADETRIBUTARIAEXCECAO...");
  CriarChaveEstrangeira(dm, "GRADETRIBUTARIAEXCECAO", "FKGRADETRIBUTARIAEXCECAOPES", "CODIGOPESSOA", "PESSOA");
  dm.IncProgresso("Criando Constraint FKGRADETRIBUTARIAEXCECAOPRO na Tabela GRADETRIBUTARIAEXCECAO...");
  // CODIGOEMPRESA is shared with the CFOP and establishment keys, which forces product, CFOP and
  // establishment to belong to the same company.
  CriarChaveEstrangeira(dm, "GRADETRIBUTARIAEXCECAO", "FKGRADETRIBUTARIAEXCECAOPRO", "CODIGOEMPRESA, CODIGOPRODUTO",
                        "PRODUTO");
  dm.IncProgresso("Criando Constraint FKGRADETRIBUTARIAEXCECAOSIG na Tabela GRADETRIBUTARIAEXCECAO...");
  CriarChaveEstrangeira(dm, "GRADETRIBUTARIAEXCECAO", "FKGRADETRIBUTARIAEXCECAOSIG", "SIGLAESTADO", "ESTADO");
}

// CriarTabelaCaracteristicasPorEstado creates none of these three constraints, so there is
// something to drop only where the table already had them. The columns stay and keep their
// contents; the database just no longer checks them against another table.
void RemoverChavesCaracteristicas(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  for (const char* chave : {"FKCARACICMS", "FKCARACPIS", "FKCEST"}) {
    dm.IncProgresso(Format("Removendo %s da Tabela AUDITORRELACPRODCARACESTAD ...", chave));
    dm.DeletarCONSTRAINTS("AUDITORRELACPRODCARACESTAD", chave);
  }
}

void CriarTabelaRelacaoGrupoProduto(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela RELACGRUPOPRODUTO ...");
  // Each ERP group of a company maps to at most one product group, while several may share one:
  // ERP groups 10 and 11 can both point to group 3. A null CODIGOGRUPOPRODUTO records an ERP group
  // that has no counterpart.
  CriarTabela(dm, "RELACGRUPOPRODUTO", "CODIGOEMPRESA, CODIGOGRUPOPRODUTOERP",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOGRUPOPRODUTOERP", Smallint, NotNull},
                  {"CODIGOGRUPOPRODUTO", Smallint},
              });
  // With the default SQL matching, a row whose CODIGOGRUPOPRODUTO is null is not checked, even
  // though its company is filled.
  CriarChaveEstrangeira(dm, "RELACGRUPOPRODUTO", "FKRELACGPGRUPOPRODUTO", "CODIGOEMPRESA, CODIGOGRUPOPRODUTO",
                        "GRUPOPRODUTO");
}

void CriarCampoRegraExcecao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo REGRAEXCECAO na tabela GRADETRIBUTARIA...");
  // The field is nullable and gets no fill, so the existing rows of the grid hold null, and code
  // that reads it has to allow for that.
  dm.CriarCampo("GRADETRIBUTARIA", "REGRAEXCECAO", Smallint, {.position = 30});
}

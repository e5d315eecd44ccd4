/*
 * Prepares the database for the instalments of service invoices: a table of payment settings, a
 * field in MUNICIPIO and the layout tags, along with a tax reference in OPCAOICMSRN and the end
 * date of one adjustment. The steps share only the connection that each receives and renews at its
 * start. The two that handle tags depend on their order, since the later one replaces three of the
 * four tags that the earlier one writes. What the customer has mapped or reworded is read and told
 * before anything is deleted.
 */
#include "frame/operacoes_fiscais.h"
#include "host/notices.h"
#include "passos.h"

namespace {

// OBRIGATORIO is "0" for every tag inserted here. The call lists neKeyViolation for a code that is
// already in the table, as on a second run.
void InserirTag(TnDMConvBase& dm, int codigo, std::string_view descricao, int tipoDado) {
  dm.ExecutarSQL(MontarInsert("NFSELAYOUTTAG", "CODIGONFSELAYOUTTAG, DESCRNFSELAYOUTTAG, OBRIGATORIO, TIPODADO",
                              {codigo, descricao, "0", tipoDado}),
                 {neKeyViolation});
}

}  // namespace

void CriarTabelaCONFIGURACAONFSE(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CONFIGURACAONFSE...");
  CriarTabela(dm, "CONFIGURACAONFSE", "CODIGOCONFIGNFSE",
              {
                  {"CODIGOCONFIGNFSE", Integer, NotNull},
                  {"DESCRICAO", Varchar(50), NotNull},
                  {"DINHEIRO", Integer},
                  {"CHEQUE", Integer},
                  {"CARTAOCREDITO", Integer},
                  {"CARTAODEBITO", Integer},
                  {"CREDITOLOJA", Integer},
                  {"ALIMENTACAO", Integer},
                  {"VALEREFEICAO", Integer},
                  {"VALEPRESENTE", Integer},
                  {"VALECOMBUSTIVEL", Integer},
                  {"DUPLICATAMERCANTIL", Integer},
                  {"BOLETOBANCARIO", Integer},
                  {"DEPOSITO", Integer},
                  {"PIX", Integer},
                  {"TRANSFERENCIA", Integer},
                  {"PROGRAMAFIDELIDADE", Integer},
                  {"SEMPAGAMENTO", Integer},
                  {"OUTRAS", Integer},
                  {"IMPORTARDUPLICATAS", Char(1)},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo PK PKCONFIGURACAONFSE...");
  // CriarTabela was given the same key column, so only the key's name changes, as the messages
  // tell. The old key must go first: a table can have just one primary key.
  dm.DeletarPRIMARYKEY("CONFIGURACAONFSE");
  dm.IncProgresso("Criando PK PKCODIGOCONFIGNFSE...");
  dm.CriarPRIMARYKEY("CONFIGURACAONFSE", "CODIGOCONFIGNFSE");
}

void CriarCampoCONFIGURACAONFSEDUPLICAS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CONFIGURACAONFSEDUPLICAS na tabela MUNICIPIO...");
  // Accepts null and has no fill, so the existing municipalities start without a value.
  dm.CriarCampo("MUNICIPIO", "CONFIGURACAONFSEDUPLICAS", Integer, {.position = 23});
}

void AtualizarDataFinalAjusteSC020051(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alteração de data fim de código de operação fiscal SC020051 ...");
  // SemDataFinal stands where an end date would go: the call that ends an adjustment serves here
  // to leave one without an end. Sequence 1 and kind 2 pick the adjustment of operation 1970.
  EncerrarAjuste(dm, 1970, {.seq = 1, .kind = 2}, SemDataFinal);
}

// Only 340 is meant to last: AtualizarTagsNFSELAYOUTTAG later deletes 341 to 343, save those that
// a map uses, and writes the same texts and types as 346 to 348.
void InserirTagsNFSELAYOUTTAG(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo novas tags na tabela NFSELAYOUTTAG... ");
  EmTransacao(dm, [&] {
    InserirTag(dm, 340, "Meio de pagamento", 1);
    InserirTag(dm, 341, "Parcela", 1);
    InserirTag(dm, 342, "Data Vencimento", 4);
    InserirTag(dm, 343, "Valor Parcela", 2);
  });
}

void CriarCamposFECOPOPCAOICMSRN(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGOIMPOSTOFECOP na tabela OPCAOICMSRN...");
  dm.CriarCampo("OPCAOICMSRN", "CODIGOIMPOSTOFECOP", Integer, {.position = 20});
  dm.IncProgresso("Criando campo VARIACAOIMPOSTOFECOP na tabela OPCAOICMSRN...");
  dm.CriarCampo("OPCAOICMSRN", "VARIACAOIMPOSTOFECOP", Smallint, {.position = 21});
  dm.IncProgresso("Criando FK FKOPCAOICMSRNFECOP");
  // Made after both fields, since it covers the pair. A row with null in either one is not
  // checked, so existing rows do not stand in its way.
  dm.CriarCONSTRAINTS("OPCAOICMSRN", "FKOPCAOICMSRNFECOP", "CODIGOIMPOSTOFECOP, VARIACAOIMPOSTOFECOP", "IMPOSTO",
                      "CODIGOIMPOSTO, VARIACAOIMPOSTO");
}

void AtualizarTagsNFSELAYOUTTAG(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando TAGS na NFSELAYOUTTAG... ");
  // A layout of the customer's that maps one of the old tags keeps it, and the user is told which to map anew: the
  // tag cannot go while a map refers to it.
  std::vector<std::string> mapeadas;
  // A query on a missing table would fail, so without NFSELAYOUTMAP no tag counts as mapped.
  if (dm.TabelaCampoExiste("NFSELAYOUTMAP")) {
    for (const Registro& mapa : ExecutarSQL(
             "select CODIGONFSELAYOUTTAG, CODIGONFSELAYOUT, SEQ from NFSELAYOUTMAP "
             "where CODIGONFSELAYOUTTAG in (341, 342, 343) order by CODIGONFSELAYOUTTAG, CODIGONFSELAYOUT, SEQ")) {
      mapeadas.push_back(Format("tag %s no leiaute %s (sequência %s)", mapa["CODIGONFSELAYOUTTAG"],
                                mapa["CODIGONFSELAYOUT"], mapa["SEQ"]));
    }
  }
  if (!mapeadas.empty()) {
    Avisar(
        Format("NFSELAYOUTTAG: as tags 341 a 343 dão lugar às tags 346 a 348, mas as que um leiaute de NFS-e "
               "(NFSELAYOUTMAP) usa foram mantidas: %s. Mapeie esses campos para a tag nova (341 para 346, 342 "
               "para 347, 343 para 348).",
               Join(mapeadas, "; ")));
  }
  // Begins with " and", so it can only follow an existing condition. The select and the delete
  // below both append it, which keeps the tags that are told the same as those that go.
  const std::string semMapa = dm.TabelaCampoExiste("NFSELAYOUTMAP")
                                  ? " and not exists (select 1 from NFSELAYOUTMAP M "
                                    "where M.CODIGONFSELAYOUTTAG = NFSELAYOUTTAG.CODIGONFSELAYOUTTAG)"
                                  : "";
  EmTransacao(dm, [&] {
    // The tags that this release wrote go unsaid; one of these codes with a text of the customer's is told.
    std::vector<std::string> doCliente;
    // Without the coalesce, a null description would make "not in" yield null, and the tag would
    // be deleted untold.
    for (const Registro& tag :
         ExecutarSQL("select CODIGONFSELAYOUTTAG, DESCRNFSELAYOUTTAG from NFSELAYOUTTAG where CODIGONFSELAYOUTTAG IN "
                     "(341, 342, 343) and coalesce(DESCRNFSELAYOUTTAG, '') not in ('Parcela', 'Data Vencimento', "
                     "'Valor Parcela')" +
                     semMapa + " order by CODIGONFSELAYOUTTAG")) {
      doCliente.push_back(
          Format("%s (\"%s\")", tag["CODIGONFSELAYOUTTAG"], Trim(tag["DESCRNFSELAYOUTTAG"].AsString())));
    }
    if (!doCliente.empty()) {
      Avisar(
          Format("NFSELAYOUTTAG: %d tag(s) que o banco tinha com outro texto foram excluídas, pois os códigos 341 "
                 "a 343 dão lugar às tags 346 a 348: %s.",
                 doCliente.size(), Join(doCliente, ", ")));
    }
    // With a map on 342, for example, 341 and 343 go and 342 stays, while 347 is still inserted
    // below; the customer then has both until the map is changed.
    dm.ExecutarSQL("delete from NFSELAYOUTTAG where CODIGONFSELAYOUTTAG IN (341, 342, 343)" + semMapa,
                   {neKeyViolation});
    InserirTag(dm, 345, "Localização das Parcelas no Arquivo", 99);
    InserirTag(dm, 346, "Parcela", 1);
    InserirTag(dm, 347, "Data Vencimento", 4);
    InserirTag(dm, 348, "Valor Parcela", 2);
  });
}

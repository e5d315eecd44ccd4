#include "frame/operacoes_fiscais.h"
#include "passos.h"

namespace {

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
  dm.DeletarPRIMARYKEY("CONFIGURACAONFSE");
  dm.IncProgresso("Criando PK PKCODIGOCONFIGNFSE...");
  dm.CriarPRIMARYKEY("CONFIGURACAONFSE", "CODIGOCONFIGNFSE");
}

void CriarCampoCONFIGURACAONFSEDUPLICAS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CONFIGURACAONFSEDUPLICAS na tabela MUNICIPIO...");
  dm.CriarCampo("MUNICIPIO", "CONFIGURACAONFSEDUPLICAS", Integer, {.position = 23});
}

void AtualizarDataFinalAjusteSC020051(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alteração de data fim de código de operação fiscal SC020051 ...");
  EncerrarAjuste(dm, 1970, {.seq = 1, .kind = 2}, SemDataFinal);
}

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
  dm.CriarCONSTRAINTS("OPCAOICMSRN", "FKOPCAOICMSRNFECOP", "CODIGOIMPOSTOFECOP, VARIACAOIMPOSTOFECOP", "IMPOSTO",
                      "CODIGOIMPOSTO, VARIACAOIMPOSTO");
}

void AtualizarTagsNFSELAYOUTTAG(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando TAGS na NFSELAYOUTTAG... ");
  EmTransacao(dm, [&] {
    dm.ExecutarSQL("delete from NFSELAYOUTTAG where CODIGONFSELAYOUTTAG IN (341, 342, 343)", {neKeyViolation});
    InserirTag(dm, 345, "Localização das Parcelas no Arquivo", 99);
    InserirTag(dm, 346, "Parcela", 1);
    InserirTag(dm, 347, "Data Vencimento", 4);
    InserirTag(dm, 348, "Valor Parcela", 2);
  });
}

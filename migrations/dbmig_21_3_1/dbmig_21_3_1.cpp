// Release 21.3.1: the tables of Santa Catarina's document web service.

#include "frame/frame.h"

namespace {

void CriarTabelasWebServiceSC(TnDMConvBase& dm) {
  dm.IncProgresso("Criando tabela WEBSERVICESCCONSUMO");
  CriarTabela(dm, "WEBSERVICESCCONSUMO", "CODIGOEMPRESA, CODIGOESTAB, CDMODELO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CDMODELO", Varchar(2), NotNull},
                  {"ULTIMONSU", Varchar(20)},
                  {"ULTIMORETORNO", Timestamp},
              });
  dm.IncProgresso("Criando tabela WEBSERVICESCXML");
  CriarTabela(dm, "WEBSERVICESCXML", "CODIGOEMPRESA, CODIGOESTAB, TIPOXML, MOVIMENTO, DATADOCUMENTO, CHAVEACESSO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"TIPOXML", Smallint, NotNull},
                  {"MOVIMENTO", Smallint, NotNull},
                  {"DATADOCUMENTO", Date, NotNull},
                  {"CHAVEACESSO", Varchar(44), NotNull},
                  {"XML", Blob, NotNull},
              });
  dm.IncProgresso("Criando FKWEBSERVICESCCONSUMOCFGESTAB");
  CriarChaveEstrangeira(dm, "WEBSERVICESCCONSUMO", "FKWEBSERVICESCCONSUMOCFGESTAB", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
  dm.IncProgresso("Criando FKWEBSERVICESCCONSUMOMODELO");
  dm.CriarCONSTRAINTS("WEBSERVICESCCONSUMO", "FKWEBSERVICESCCONSUMOMODELO", "CDMODELO", "MODELODOCUMENTOSPED",
                      "CODIGOMODELO");
  dm.IncProgresso("Criando FKWEBSERVICESCXMLCFGESTAB");
  CriarChaveEstrangeira(dm, "WEBSERVICESCXML", "FKWEBSERVICESCXMLCFGESTAB", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
}

void ConverterFiscal(TnDMConvBase& dm) { CriarTabelasWebServiceSC(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.3.0.0", 4); }

void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterFiscal}); }

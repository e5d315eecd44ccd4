#include "frame/leiaute_esocial.h"
#include "frame/retornos_esocial.h"
#include "passos.h"

void AtualizarInicioIncidenciasIRRF(TnDMConvBase& dm) {
  constexpr std::array codigos{48,   65,   66,   67,   700,  701,  9011, 9012, 9013, 9014, 9031, 9032, 9033,
                               9034, 9831, 9832, 9833, 9834, 9041, 9042, 9043, 9046, 9047, 9048, 9051, 9052,
                               9053, 9054, 9061, 9062, 9063, 9064, 9065, 9066, 9067, 9082, 9083};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Alterando registros na tabela ESOCIALINCIRRF...");
    AnteciparInicioDosCodigos(dm, {"ESOCIALINCIRRF", "CODIGOINCIRRF", "DATAINICIAL"}, codigos, 2015y / 10 / 1);
  });
}

void AtualizarInicioNaturezasRubrica(TnDMConvBase& dm) {
  constexpr std::array codigos{1001, 1216, 1217, 1411, 1412, 1899, 3510, 3511, 4011,
                               7006, 7007, 7008, 9202, 9291, 9292, 9293, 9294, 9907};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando datas na tabela ESOCIALEVENTO");
    AnteciparInicioDosCodigos(dm, {"ESOCIALEVENTO", "CODIGOEVENTOESOCIAL", "DATAINICIAL"}, codigos, 2014y / 1 / 1);
  });
}

void EncerrarMotivoAfastamento14(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando data término na tabela ESOCIALMOTIVOAFASTAMENTO");
    DatarRegistros(dm, MotivosDeAfastamento("CODIGOMOTIVOAFASTAMENTO = 14"), {.end = 2022y / 3 / 9});
  });
}

void CriarCamposTipoAcordoBasePerAnt(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo TPACCONV na tabela ESOCIALRET5003INFBPERANTE...");
  dm.CriarCampo("ESOCIALRET5003INFBPERANTE", "TPACCONV", Char(1), {.position = 7});
  dm.IncProgresso("Criando campo TPACCONV na tabela ESOCIALRET5013INFBPERANTE...");
  dm.CriarCampo("ESOCIALRET5013INFBPERANTE", "TPACCONV", Char(1), {.position = 5});
}

void InserirNaturezaTempoEspera(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo valores na tabela ESOCIALEVENTO...");
    dm.ExecutarSQL(MontarInsert("ESOCIALEVENTO", "CODIGOEVENTOESOCIAL, NATUREZA, DATAINICIAL, DESCRICAO",
                                {6108, "Tempo de espera do motorista profissional", 2014y / 1 / 1,
                                 "Valor correspondente ao tempo de espera do motorista profissional"}),
                   {neKeyViolation, neForeignKey});
  });
}

void CriarCampoExclusaoApuracaoS1299(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo INDEXCAPURS1250 na tabela ESOCIALDADOSS1299 ...");
  dm.CriarCampo("ESOCIALDADOSS1299", "INDEXCAPURS1250", Char(1),
                {.position = 4,
                 .notNull = true,
                 .fill = "update ESOCIALDADOSS1299 set INDEXCAPURS1250 = '0' where INDEXCAPURS1250 is null"});
}

void CriarCampoExclusaoApuracaoAmbienteDistinto(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo INDEXCAPURS1250 na tabela FILPROCAMBIENTEDISTINTO...");
  dm.CriarCampo("FILPROCAMBIENTEDISTINTO", "INDEXCAPURS1250", Char(1),
                {.position = 4,
                 .notNull = true,
                 .fill = "update FILPROCAMBIENTEDISTINTO set INDEXCAPURS1250 = '0' where INDEXCAPURS1250 is null"});
  dm.IncProgresso("Criando FK FKFILPROCAMBIENTEDISTINTOEMP na tabela FILPROCAMBIENTEDISTINTO...");
  CriarChaveEstrangeira(dm, "FILPROCAMBIENTEDISTINTO", "FKFILPROCAMBIENTEDISTINTOEMP", "CODIGOEMPRESA", "EMPRESA",
                        {.onDelete = Cascade, .onUpdate = Restrict});
}

void CriarTabelaRetornoSucessaoVinculo(TnDMConvBase& dm) {
  CriarTabelaRetorno(dm, 5001, "ESOCIALRET5001SUCESSAOVINC", "FKSUCESSAOVINCESOCIALRET5001",
                     {
                         {"TPINSC", Smallint},
                         {"NRINSC", Varchar(14)},
                         {"MATRICANT", Varchar(30)},
                         {"DTADM", Date},
                     });
}

void CriarCamposTipoAcordoDepositoPerAnt(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo TPACCONV na tabela ESOCIALRET5003INFODPSPERANTE...");
  dm.CriarCampo("ESOCIALRET5003INFODPSPERANTE", "TPACCONV", Char(1), {.position = 6});
  dm.IncProgresso("Criando campo TPACCONV na tabela ESOCIALRET5013INFODPSPERANTE...");
  dm.CriarCampo("ESOCIALRET5013INFODPSPERANTE", "TPACCONV", Char(1), {.position = 5});
}

void CriarTabelaRetornoIntermitente(TnDMConvBase& dm) {
  CriarTabelaRetorno(dm, 5001, "ESOCIALRET5001INFOINTERM", "FKINFOINTERMESOCIALRET5001", {{"DIA", Smallint}});
}

void CriarTabelaRetornoComplementoContrato(TnDMConvBase& dm) {
  CriarTabelaRetorno(dm, 5001, "ESOCIALRET5001INFOCOMPLCONT", "FKINFOCOMPLCONTESOCIALRET5001",
                     {
                         {"CODCBO", Varchar(6)},
                         {"NATATIVIDADE", Smallint},
                         {"QTDDIASTRAB", Smallint},
                     });
}

void CriarTabelaRetornoAcordoColetivo(TnDMConvBase& dm) {
  CriarTabelaRetorno(dm, 5001, "ESOCIALRET5001IDEADC", "FKIDEADCESOCIALRET5001",
                     {
                         {"DTACCONV", Date},
                         {"TPACCONV", Char(1)},
                         {"DSC", Varchar(255)},
                         {"REMUNSUC", Char(1)},
                     });
}

void CriarCampoVersaoLeiaute(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo VERSAOLEIAUTEESOCIAL na tabela ESOCIALTRANSACAO...");
  dm.CriarCampo("ESOCIALTRANSACAO", "VERSAOLEIAUTEESOCIAL", Smallint,
                {.position = 27,
                 .notNull = true,
                 .fill = "update ESOCIALTRANSACAO set VERSAOLEIAUTEESOCIAL = 6 where VERSAOLEIAUTEESOCIAL is null"});
}

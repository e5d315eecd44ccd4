/*
 * Brings indexes and foreign keys to the names and columns that this release uses. On Oracle a
 * fixed list of indexes and unique constraints is created first. Then, whatever the database,
 * foreign keys that stood as plain indexes or under an older name are put in place. The key step
 * asks the schema what it holds before it drops or creates, so it can pick up from a half-done
 * run.
 */
#include "passos.h"

void CorrigirIndicesOracle(TnDMConvBase& dm) {
  if (PegarTipoCon() != TTipoCon::Oracle) return;
  dm.IncProgresso("Corrigindo índices oracle...");
  dm.CriarIndice("IDXPATENCCONTACONTABILDATA", "PATENCCONTACONTABIL", Asc, "DATAINICIAL, DATAFINAL");
  dm.CriarIndice("IXDUPLICATAENTDUPDOC", "DUPLICATAENT", Asc,
                 "CODIGOEMPRESA, CODIGOPESSOA, NUMERODUPLICATAENT, SERIEDUPLICATAENT");
  dm.CriarIndice("IXDUPLICATASAIDUPDOC", "DUPLICATASAI", Asc,
                 "CODIGOEMPRESA, CODIGOESTAB, NUMERODUPLICATASAI, SERIEDUPLICATASAI");
  dm.CriarIndice("IXLCTOFISENTDUPDOC", "LCTOFISENT", Asc,
                 "CODIGOEMPRESA, CODIGOESTAB, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF");
  dm.CriarIndice("IXLCTOFISSAIDUPDOC", "LCTOFISSAI", Asc,
                 "CODIGOEMPRESA, CODIGOESTAB, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF");
  // The one descending index of the list: the highest CODIGOPESSOA comes first in it.
  dm.CriarIndice("IXPESSOACHAVE", "PESSOA", Desc, "CODIGOPESSOA");
  // From here on the indexes are unique, and Oracle refuses to build one while two rows share the
  // listed values. Oracle leaves a row out of the index only when all its indexed columns are
  // null; with some of them null, two rows still clash if the others match.
  dm.CriarIndiceUnico("UNQANEXORSAJUSTESPEDVA", "ANEXORSAJUSTESPED", Asc,
                      "CODIGOEMPRESA, CODIGOOBS, TIPOANEXOVA, ANEXOVA, OPERACAOAJUSTEVA");
  dm.CriarIndiceUnico("UNQANEXORSAJUSTESPEDVB", "ANEXORSAJUSTESPED", Asc,
                      "CODIGOEMPRESA, CODIGOOBS, TIPOANEXOVB, ANEXOVB, OPERACAOAJUSTEVB");
  dm.CriarIndiceUnico("UNQLCTOFISSAIEXPENT", "LCTOFISSAIEXPENT", Asc,
                      "CODIGOEMPRESA, CHAVELCTOFISSAI, SEQEXPORT, SEQSAI, CHAVELCTOFISENT, SEQ");
  dm.CriarIndiceUnico("UNQPATBEMNUMEROBEM", "PATBEM", Asc, "CODIGOEMPRESA, NUMEROBEM, ADICAO");
  dm.CriarIndiceUnico("UNQTABINCIDMARCADESCR", "TABELAINCIDENCIAMARCA", Asc, "DESCRTABINCIDMARCA");
  dm.CriarIndiceUnico("UNQCODIGOAGENCIABANC", "AGENCIA", Asc, "CODIGOAGENCIABANC");
  dm.CriarIndiceUnico("UNQCODIGOMUNICIPIO", "MUNICIPIO", Asc, "CODIGOMUNICIPIO");
  dm.CriarIndiceUnico("UNQLCTOFISENTC113", "LCTOFISENTSPEDC113", Asc,
                      "CODIGOEMPRESA, CHAVELCTOFISENT, CHAVELCTOFISENTREF, CHAVELCTOFISSAIREF");
  dm.CriarIndiceUnico("UNQLCTOFISSAIC113", "LCTOFISSAISPEDC113", Asc,
                      "CODIGOEMPRESA, CHAVELCTOFISSAI, CHAVELCTOFISSAIREF, CHAVELCTOFISENTREF");
  dm.CriarIndiceUnico("UNREMESSADET", "REMESSADET", Asc, "IDPAGAMENTO");
  dm.CriarIndiceUnico("UNEXTRATO", "FPRCBEXTRATO", Asc, "DESCREXTRATO");
  dm.CriarCONSTRAINTSUnico("UNQCENTRALCFGIMPORTACAOESTAB", "CENTRALCONFIGIMPORTACAOESTAB",
                           "CODIGOEMPRESA, CODIGOESTAB");
  dm.CriarCONSTRAINTSUnico("UNQEMPRESACONTACTB", "BANCOCONTA", "CODIGOEMPRESA, CONTACTB");
}

// A key is created whenever it is missing, also when what it replaces is gone: a run that was cut off between the
// two, or that met a row without its parent, has left just that.
void CorrigirChavesEstrangeiras(TnDMConvBase& dm) {
  // The index and the foreign key bear the same name, so the constraint is looked for first: if it
  // is there, the work is done. Otherwise an index of that name has to go before the key can take
  // its place.
  const auto trocarIndice = [&](const char* tabela, const char* nome) {
    if (dm.CONSTRAINTSExiste(nome)) return;
    if (dm.INDICEExiste(nome)) dm.DeletarIndice(nome, tabela);
    CriarChaveEstrangeira(dm, tabela, nome, "CODIGOEMPRESA", "EMPRESA");
  };
  // Three states are told apart. With the old key present, it is dropped and the new one created.
  // With only the new one present, nothing is left to do. With neither, as after a run that
  // stopped between the drop and the creation, the new key is still created.
  const auto renomear = [&](const char* tabela, const char* antiga, const char* nova, const char* campos,
                            const char* referenciada, TnCONSTRAINTAction onDelete) {
    if (dm.CONSTRAINTSExiste(antiga)) {
      dm.DeletarCONSTRAINTS(tabela, antiga);
    } else if (dm.CONSTRAINTSExiste(nova)) {
      return;
    }
    CriarChaveEstrangeira(dm, tabela, nova, campos, referenciada, {.onDelete = onDelete});
  };
  // The four columns that tie a row of SPEDFISK301 or SPEDFISK302 to its SPEDFISK300 row.
  constexpr const char* chaveK300 = "CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, DATARECONHECPROD";

  dm.IncProgresso("Corrigindo chaves IMPPORTALESOCIALS1020...");
  trocarIndice("IMPPORTALESOCIALS1020", "FKIMPPORTALESOCIALS1020EMP");
  dm.IncProgresso("Corrigindo chaves IMPPORTALESOCIALS1040...");
  trocarIndice("IMPPORTALESOCIALS1040", "FKIMPPORTALESOCIALS1040EMP");
  dm.IncProgresso("Corrigindo chaves LCTOFISENTCCUSTOTABCTB...");
  // Cascade: deleting an LCTOFISENT row takes its rows in this table along.
  renomear("LCTOFISENTCCUSTOTABCTB", "LCTOFISENTCCTABCTBLCTOFISENT", "FKLCTOFISENTCCTABCTBLCTOENT",
           "CODIGOEMPRESA, CHAVELCTOFISENT", "LCTOFISENT", Cascade);
  dm.IncProgresso("Corrigindo chaves LCTOFISENTCCUSTOTABCTB...");
  // NoAction, unlike the key before it: a TABELACTBFIS row that is still referred to here cannot
  // be deleted.
  renomear("LCTOFISENTCCUSTOTABCTB", "LCTOFISENTCCTABCTBTABCTBFIS", "FKLCTOFISENTCCTABCTBTABCTB",
           "CODIGOEMPRESA, CODIGOTABCTBFIS", "TABELACTBFIS", NoAction);
  renomear("LCTOFISSAICCUSTOTABCTB", "LCTOFISSAICCTABCTBLCTOFISSAI", "FKLCTOFISSAICCTABCTBLCTOSAI",
           "CODIGOEMPRESA, CHAVELCTOFISSAI", "LCTOFISSAI", Cascade);
  dm.IncProgresso("Corrigindo chaves LCTOFISSAICCUSTOTABCTB...");
  renomear("LCTOFISSAICCUSTOTABCTB", "LCTOFISSAICCTABCTBTABCTBFIS", "FKLCTOFISSAICCTABCTBTABCTB",
           "CODIGOEMPRESA, CODIGOTABCTBFIS", "TABELACTBFIS", NoAction);
  dm.IncProgresso("Corrigindo chaves SPEDFISK301...");
  renomear("SPEDFISK301", "SPEDFISK301300", "FKSPEDFISK301300", chaveK300, "SPEDFISK300", Cascade);
  dm.IncProgresso("Corrigindo chaves SPEDFISK302...");
  renomear("SPEDFISK302", "SPEDFISK302300", "FKSPEDFISK302300", chaveK300, "SPEDFISK300", Cascade);
  dm.IncProgresso("Corrigindo chaves TOTALICMSPR...");
  renomear("TOTALICMSPR", "TOTALICMSPRCFGESTABFIS", "FKTOTALICMSPRCFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
           "CFGESTABFIS", NoAction);
}

/*
 * Builds the tables, columns and foreign keys that hold withheld taxes and the payments behind
 * them. Each function is one step on the `dm` it is given, and steps share nothing but the schema
 * that earlier ones left. Order therefore matters: a table must exist, with its key, before
 * another can reference it, and the steps stand here in an order that satisfies this.
 * NATUREZARENDIMENTO, IMPOSTO, PROCESSOJUDADM and the other tables referenced but not created here
 * must be there beforehand. Rows that are mere detail of a payment or entry hang from it by
 * cascading keys, so deleting the parent clears them.
 */
#include "passos.h"

// Must run before CriarTabelaParticipacaoSCP, whose table references this one by company and
// entity code.
void CriarTabelaEntidadeLigada(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela ENTIDADELIGADA...");
  // CODIGOESTAB stays out of the key, so an entity code is unique in the whole company: code 7
  // cannot be used for establishment 1 and again for establishment 2. The dates are outside it
  // too, so an entity has a single period of validity, open-ended while DATAFINALVAL is null.
  CriarTabela(dm, "ENTIDADELIGADA", "CODIGOEMPRESA, CODIGOENTIDADELIGADA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOENTIDADELIGADA", Integer, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"TIPO", Smallint, NotNull},
                  {"DATAINICIALVAL", Date, NotNull},
                  {"DATAFINALVAL", Date},
                  {"TIPOALTERACAOESOCIAL", Smallint},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKENTIDADELIGADAESTAB...");
  // Only the referenced table is named, here and in the other calls, so the column list has to
  // match that table's key in number and order.
  CriarChaveEstrangeira(dm, "ENTIDADELIGADA", "FKENTIDADELIGADAESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");
}

// Adds the column first and the key second, since the key is declared on the column.
// NATUREZARENDIMENTO must already exist.
void CriarNaturezaRetidoEntrada(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGONATUREZARENDIMENTO na tabela LCTOFISENTRETIDO...");
  // The column is not declared NotNull, because the table may already have rows and nothing here
  // gives them a value. They stay null until something else fills them.
  dm.CriarCampo("LCTOFISENTRETIDO", "CODIGONATUREZARENDIMENTO", Integer, {.position = 57});
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKLCTOFISENTRETIDONATUREZAREND...");
  // Rows with a null code satisfy this key, so entries that were there before do not stop it from
  // being created. The constraint name is 30 characters long, and older Firebird servers accept no
  // more than 31, which is why names in this family are cut short.
  CriarChaveEstrangeira(dm, "LCTOFISENTRETIDO", "FKLCTOFISENTRETIDONATUREZAREND", "CODIGONATUREZARENDIMENTO",
                        "NATUREZARENDIMENTO");
}

// Links a withholding entry to the proceedings that affect it, with the base and tax amount for
// each. The last key needs LCTOFISENTRETIDO, which the previous step alters but does not create.
void CriarTabelaProcessosRetidoEntrada(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela LCTOFISENTRETIDOPROCJUDADM...");
  // TIPORETENCAO is in the key, so one proceeding may appear once for each type of withholding on
  // the same entry: (1, 500, 1, 30) and (1, 500, 2, 30) can live together. CODIGOINDICSUSP is not,
  // so a second suspension code for the same four values is refused as a duplicate.
  CriarTabela(dm, "LCTOFISENTRETIDOPROCJUDADM",
              "CODIGOEMPRESA, CHAVELCTOFISENTRETIDO, TIPORETENCAO, CODIGOPROCESSOJUDADM",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CHAVELCTOFISENTRETIDO", Numeric(10), NotNull},
                  {"TIPORETENCAO", Smallint, NotNull},
                  {"CODIGOPROCESSOJUDADM", Integer, NotNull},
                  {"CODIGOINDICSUSP", Integer},
                  {"BASECALCULO", Numeric(14, 2), NotNull},
                  {"VALORIMPOSTO", Numeric(14, 2), NotNull},
              });
  dm.IncProgresso("Criando FK FKLCTOFISENTRETPROCJUDADM...");
  // This key is not made redundant by the next one: it still checks the proceeding when the row
  // has no suspension code.
  CriarChaveEstrangeira(dm, "LCTOFISENTRETIDOPROCJUDADM", "FKLCTOFISENTRETPROCJUDADM",
                        "CODIGOEMPRESA, CODIGOPROCESSOJUDADM", "PROCESSOJUDADM");
  dm.IncProgresso("Criando FK FKLCTOFISENTRETPROCJUDADMIND...");
  // CODIGOINDICSUSP may be null, and SQL does not check a composite key with a null in it. A row
  // with (1, 30, null) passes here whatever the referenced table holds, while (1, 30, 2) needs
  // exactly that suspension to exist.
  CriarChaveEstrangeira(dm, "LCTOFISENTRETIDOPROCJUDADM", "FKLCTOFISENTRETPROCJUDADMIND",
                        "CODIGOEMPRESA, CODIGOPROCESSOJUDADM, CODIGOINDICSUSP", "PROCESSOJUDADMINDICSUSP");
  dm.IncProgresso("Criando FK FKLCTOFISENTRETPROCJUDADMLCTO...");
  // TIPORETENCAO is left out because the parent is the entry alone. Deleting an entry deletes its
  // proceedings of every type with it.
  CriarChaveEstrangeira(dm, "LCTOFISENTRETIDOPROCJUDADM", "FKLCTOFISENTRETPROCJUDADMLCTO",
                        "CODIGOEMPRESA, CHAVELCTOFISENTRETIDO", "LCTOFISENTRETIDO", {.onDelete = Cascade});
}

// Same change as CriarNaturezaRetidoEntrada, on the table of outgoing entries, and with the same
// need for NATUREZARENDIMENTO to exist.
void CriarNaturezaRetidoSaida(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGONATUREZARENDIMENTO na tabela LCTOFISSAIRETIDO...");
  // Left nullable for the rows already in the table, which get no value here.
  dm.CriarCampo("LCTOFISSAIRETIDO", "CODIGONATUREZARENDIMENTO", Integer, {.position = 52});
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKLCTOFISSAIRETIDONATUREZAREND...");
  CriarChaveEstrangeira(dm, "LCTOFISSAIRETIDO", "FKLCTOFISSAIRETIDONATUREZAREND", "CODIGONATUREZARENDIMENTO",
                        "NATUREZARENDIMENTO");
}

// Counterpart of CriarTabelaProcessosRetidoEntrada for outgoing entries, with the same three
// references but a narrower key.
void CriarTabelaProcessosRetidoSaida(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela LCTOFISSAIRETIDOPROCJUDADM...");
  // There is no TIPORETENCAO here, so a proceeding appears at most once per entry. Code shared
  // with the incoming table must not count on that column, nor on the name of the entry key, which
  // is CHAVELCTOFISSAI in this one.
  CriarTabela(dm, "LCTOFISSAIRETIDOPROCJUDADM", "CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOPROCESSOJUDADM",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CHAVELCTOFISSAI", Numeric(10), NotNull},
                  {"CODIGOPROCESSOJUDADM", Integer, NotNull},
                  {"CODIGOINDICSUSP", Integer},
                  {"BASECALCULO", Numeric(14, 2), NotNull},
                  {"VALORIMPOSTO", Numeric(14, 2), NotNull},
              });
  dm.IncProgresso("Criando FK FKLCTOFISSAIRETPROCJUDADM...");
  CriarChaveEstrangeira(dm, "LCTOFISSAIRETIDOPROCJUDADM", "FKLCTOFISSAIRETPROCJUDADM",
                        "CODIGOEMPRESA, CODIGOPROCESSOJUDADM", "PROCESSOJUDADM");
  dm.IncProgresso("Criando FK FKLCTOFISSAIRETPROCJUDADMIND...");
  // Checked only when CODIGOINDICSUSP is filled in; the key above covers the proceeding in either
  // case.
  CriarChaveEstrangeira(dm, "LCTOFISSAIRETIDOPROCJUDADM", "FKLCTOFISSAIRETPROCJUDADMIND",
                        "CODIGOEMPRESA, CODIGOPROCESSOJUDADM, CODIGOINDICSUSP", "PROCESSOJUDADMINDICSUSP");
  dm.IncProgresso("Criando FK FKLCTOFISSAIRETPROCJUDADMLCTO...");
  // The proceedings go when their entry is deleted, so no row is left pointing at a missing entry.
  CriarChaveEstrangeira(dm, "LCTOFISSAIRETIDOPROCJUDADM", "FKLCTOFISSAIRETPROCJUDADMLCTO",
                        "CODIGOEMPRESA, CHAVELCTOFISSAI", "LCTOFISSAIRETIDO", {.onDelete = Cascade});
}

// Must run before CriarTabelaRendimentoExterior, which references these people by code.
void CriarTabelaPessoaExterior(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela PESSOAEXTERIOR...");
  // The key has no CODIGOEMPRESA, so a person is shared by all companies, and a change to the row
  // shows in the payments of each. TELEFONE is a number of up to 18 digits: leading zeros are
  // lost, 0049 being kept as 49, and signs or spaces have no place in it. NIF may be null, but
  // INDICATIVONIF must always be given.
  CriarTabela(dm, "PESSOAEXTERIOR", "CODIGOPESSOAEXTERIOR",
              {
                  {"CODIGOPESSOAEXTERIOR", Integer, NotNull},
                  {"NOMEPESSOA", Varchar(50), NotNull},
                  {"TIPOINSCR", Smallint, NotNull},
                  {"INSCRFEDERAL", Varchar(18), NotNull},
                  {"CODIGORELACFONTEPAGADORA", Smallint},
                  {"INDICATIVONIF", Smallint, NotNull},
                  {"NIF", Varchar(30)},
                  {"CODIGOPAIS", Smallint},
                  {"LOGRADOURO", Varchar(80)},
                  {"NUMERO", Varchar(10)},
                  {"COMPLEMENTO", Varchar(30)},
                  {"BAIRRO", Varchar(60)},
                  {"CEP", Varchar(12)},
                  {"CIDADE", Varchar(40)},
                  {"PROVINCIA", Varchar(40)},
                  {"TELEFONE", Numeric(18)},
              });
  dm.IncProgresso("Criando FK FKPESSOAEXTERIORPAIS...");
  // CODIGOPAIS is optional, and a person without one is not checked against PAIS.
  CriarChaveEstrangeira(dm, "PESSOAEXTERIOR", "FKPESSOAEXTERIORPAIS", "CODIGOPAIS", "PAIS");
}

// Stores the payments made to the people of PESSOAEXTERIOR, so that table has to be created first.
void CriarTabelaRendimentoExterior(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela RENDIMENTOPAGORESIDEXT...");
  // The payment code counts within company and establishment, so (1, 1, 10) and (1, 2, 10) are
  // different payments. The tax code, base, rate and amount are all required, so a payment without
  // tax has to be written with zeros and not with nulls. ALIQUOTA goes up to 999.99 and keeps two
  // decimal places.
  CriarTabela(dm, "RENDIMENTOPAGORESIDEXT", "CODIGOEMPRESA, CODIGOESTAB, CODIGORENDPAGRESIDEXT",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGORENDPAGRESIDEXT", Integer, NotNull},
                  {"CODIGOPESSOAEXTERIOR", Integer, NotNull},
                  {"CODIGONATUREZARENDIMENTO", Integer, NotNull},
                  {"CODIGOTABCTBFIS", Smallint},
                  {"CODIGOIMPOSTO", Integer, NotNull},
                  {"VARIACAOIMPOSTO", Smallint, NotNull},
                  {"DATALCTOFIS", Date, NotNull},
                  {"VALORRENDPAGO", Numeric(14, 2), NotNull},
                  {"BASECALCIRRF", Numeric(14, 2), NotNull},
                  {"ALIQUOTA", Numeric(5, 2), NotNull},
                  {"VALORIMPOSTO", Numeric(14, 2), NotNull},
                  {"FORMATRIBUTACAO", Smallint, NotNull},
                  {"DESCCOMPLEMENTAR", Varchar(200)},
              });
  dm.IncProgresso("Criando FK FKRENDPAGORESIDEXTCFGESTABFIS...");
  CriarChaveEstrangeira(dm, "RENDIMENTOPAGORESIDEXT", "FKRENDPAGORESIDEXTCFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
  dm.IncProgresso("Criando FK FKRENDPAGORESIDEXTIMPOSTO...");
  // A tax is identified by code and variation together. Both columns are NotNull in this table, so
  // the pair is always checked.
  CriarChaveEstrangeira(dm, "RENDIMENTOPAGORESIDEXT", "FKRENDPAGORESIDEXTIMPOSTO", "CODIGOIMPOSTO, VARIACAOIMPOSTO",
                        "IMPOSTO");
  dm.IncProgresso("Criando FK FKRENDPAGORESIDEXTNATUREZAREND...");
  CriarChaveEstrangeira(dm, "RENDIMENTOPAGORESIDEXT", "FKRENDPAGORESIDEXTNATUREZAREND", "CODIGONATUREZARENDIMENTO",
                        "NATUREZARENDIMENTO");
  dm.IncProgresso("Criando FK FKRENDPAGORESIDEXTPESSOAEXT...");
  // With no cascade asked for, removing a person is not a way to clear their payments.
  CriarChaveEstrangeira(dm, "RENDIMENTOPAGORESIDEXT", "FKRENDPAGORESIDEXTPESSOAEXT", "CODIGOPESSOAEXTERIOR",
                        "PESSOAEXTERIOR");
  dm.IncProgresso("Criando FK FKRENDPAGORESIDEXTTABCTBFIS...");
  // CODIGOTABCTBFIS may be null, and then the pair is not checked, although CODIGOEMPRESA is
  // filled in.
  CriarChaveEstrangeira(dm, "RENDIMENTOPAGORESIDEXT", "FKRENDPAGORESIDEXTTABCTBFIS", "CODIGOEMPRESA, CODIGOTABCTBFIS",
                        "TABELACTBFIS");
}

// Must run before CriarTabelaProcessosBeneficiarioNaoIdentificado, whose rows hang from these
// payments.
void CriarTabelaBeneficiarioNaoIdentificado(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela PAGAMENTOBENEFNAOIDENT...");
  // Nearly the layout of RENDIMENTOPAGORESIDEXT, but with no column for who received the payment.
  // DESCCOMPLEMENTAR is required here, while it is optional in the other two payment tables.
  CriarTabela(dm, "PAGAMENTOBENEFNAOIDENT", "CODIGOEMPRESA, CODIGOESTAB, CODIGOPAGAMENTOBENEFNAOIDENT",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOPAGAMENTOBENEFNAOIDENT", Integer, NotNull},
                  {"CODIGONATUREZARENDIMENTO", Integer, NotNull},
                  {"CODIGOTABCTBFIS", Smallint},
                  {"CODIGOIMPOSTO", Integer, NotNull},
                  {"VARIACAOIMPOSTO", Smallint, NotNull},
                  {"DATALCTOFIS", Date, NotNull},
                  {"VALORRENDPAGO", Numeric(14, 2), NotNull},
                  {"BASECALCIRRF", Numeric(14, 2), NotNull},
                  {"ALIQUOTA", Numeric(5, 2), NotNull},
                  {"VALORIMPOSTO", Numeric(14, 2), NotNull},
                  {"DESCCOMPLEMENTAR", Varchar(200), NotNull},
              });
  dm.IncProgresso("Criando FK FKPAGBENEFNAOIDENTCFGESTABFIS...");
  CriarChaveEstrangeira(dm, "PAGAMENTOBENEFNAOIDENT", "FKPAGBENEFNAOIDENTCFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
  dm.IncProgresso("Criando FK FKPAGBENEFNAOIDENTIMPOSTO...");
  CriarChaveEstrangeira(dm, "PAGAMENTOBENEFNAOIDENT", "FKPAGBENEFNAOIDENTIMPOSTO", "CODIGOIMPOSTO, VARIACAOIMPOSTO",
                        "IMPOSTO");
  dm.IncProgresso("Criando FK FKPAGBENEFNAOIDENTNATUREZAREND...");
  CriarChaveEstrangeira(dm, "PAGAMENTOBENEFNAOIDENT", "FKPAGBENEFNAOIDENTNATUREZAREND", "CODIGONATUREZARENDIMENTO",
                        "NATUREZARENDIMENTO");
  dm.IncProgresso("Criando FK FKPAGBENEFNAOIDENTTABCTBFIS...");
  CriarChaveEstrangeira(dm, "PAGAMENTOBENEFNAOIDENT", "FKPAGBENEFNAOIDENTTABCTBFIS", "CODIGOEMPRESA, CODIGOTABCTBFIS",
                        "TABELACTBFIS");
}

// The parent of four detail tables: OUTRORENDPAGOPROCJUDADM, OUTRORENDPAGOINFOSCP and
// OUTRORENDPAGODECIJUD directly, and OUTRORENDPAGODECIJUDADV through the last of them. It must
// exist before any key to it is made.
void CriarTabelaOutroRendimento(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela OUTRORENDIMENTOPAGO...");
  // Tax code, variation, base, rate and amount are all optional, unlike in the other two payment
  // tables. Null here means that nothing was given, and arithmetic on it yields null, so readers
  // must tell it from zero.
  CriarTabela(dm, "OUTRORENDIMENTOPAGO", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOUTRORENDIMENTOPAGO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOOUTRORENDIMENTOPAGO", Integer, NotNull},
                  {"CODIGOPESSOA", Integer},
                  {"CODIGOSOCIO", Smallint},
                  {"CODIGONATUREZARENDIMENTO", Integer, NotNull},
                  {"CODIGOTABCTBFIS", Smallint},
                  {"CODIGOIMPOSTO", Integer},
                  {"VARIACAOIMPOSTO", Smallint},
                  {"DATALCTOFIS", Date, NotNull},
                  {"VALORRENDPAGO", Numeric(14, 2), NotNull},
                  {"BASECALCIRRF", Numeric(14, 2)},
                  {"ALIQUOTA", Numeric(5, 2)},
                  {"VALORIMPOSTO", Numeric(14, 2)},
                  {"DESCCOMPLEMENTAR", Varchar(200)},
              });
  dm.IncProgresso("Criando FK FKOUTRORENDPAGOCFGESTABFIS...");
  CriarChaveEstrangeira(dm, "OUTRORENDIMENTOPAGO", "FKOUTRORENDPAGOCFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
  dm.IncProgresso("Criando FK FKOUTRORENDPAGOIMPOSTO...");
  // Either half may be null, and one null turns the check off: (5, null) is accepted even when
  // IMPOSTO has no code 5. Writers should fill in both columns or neither.
  CriarChaveEstrangeira(dm, "OUTRORENDIMENTOPAGO", "FKOUTRORENDPAGOIMPOSTO", "CODIGOIMPOSTO, VARIACAOIMPOSTO",
                        "IMPOSTO");
  dm.IncProgresso("Criando FK FKOUTRORENDPAGONATUREZAREND...");
  CriarChaveEstrangeira(dm, "OUTRORENDIMENTOPAGO", "FKOUTRORENDPAGONATUREZAREND", "CODIGONATUREZARENDIMENTO",
                        "NATUREZARENDIMENTO");
  dm.IncProgresso("Criando FK FKOUTRORENDPAGOPESSOA...");
  // Person and partner are separate optional references. The table accepts a row with one, both or
  // none, so any rule about which is needed belongs to the code that writes the row.
  CriarChaveEstrangeira(dm, "OUTRORENDIMENTOPAGO", "FKOUTRORENDPAGOPESSOA", "CODIGOPESSOA", "PESSOA");
  dm.IncProgresso("Criando FK FKOUTRORENDPAGOSOCIO...");
  // A partner is identified within the company, whereas PESSOA above is referenced by its code
  // alone.
  CriarChaveEstrangeira(dm, "OUTRORENDIMENTOPAGO", "FKOUTRORENDPAGOSOCIO", "CODIGOEMPRESA, CODIGOSOCIO", "SOCIO");
  dm.IncProgresso("Criando FK FKOUTRORENDPAGOTABCTBFIS...");
  CriarChaveEstrangeira(dm, "OUTRORENDIMENTOPAGO", "FKOUTRORENDPAGOTABCTBFIS", "CODIGOEMPRESA, CODIGOTABCTBFIS",
                        "TABELACTBFIS");
}

// Runs after CriarTabelaOutroRendimento, since its last key references that table.
void CriarTabelaProcessosOutroRendimento(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela OUTRORENDPAGOPROCJUDADM...");
  // One row per proceeding in a payment. CODIGOINDICSUSP is outside the key, so the same
  // proceeding cannot be entered twice with different suspension codes.
  CriarTabela(dm, "OUTRORENDPAGOPROCJUDADM",
              "CODIGOEMPRESA, CODIGOESTAB, CODIGOOUTRORENDIMENTOPAGO, CODIGOPROCESSOJUDADM",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOOUTRORENDIMENTOPAGO", Integer, NotNull},
                  {"CODIGOPROCESSOJUDADM", Integer, NotNull},
                  {"CODIGOINDICSUSP", Integer},
                  {"DESCRICAO", Varchar(100)},
                  {"BASECALCULO", Numeric(14, 2), NotNull},
                  {"VALORIMPOSTO", Numeric(14, 2), NotNull},
              });
  dm.IncProgresso("Criando FK FKOTRRENDPAGPROCJUDADMTABFIS...");
  CriarChaveEstrangeira(dm, "OUTRORENDPAGOPROCJUDADM", "FKOTRRENDPAGPROCJUDADMTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
  dm.IncProgresso("Criando FK FKOUTRORENDPAGPROCJUDADM...");
  CriarChaveEstrangeira(dm, "OUTRORENDPAGOPROCJUDADM", "FKOUTRORENDPAGPROCJUDADM",
                        "CODIGOEMPRESA, CODIGOPROCESSOJUDADM", "PROCESSOJUDADM");
  dm.IncProgresso("Criando FK FKOUTRORENDPAGPROCJUDADMIND...");
  // A row without a suspension code skips this check and relies on the key to PROCESSOJUDADM
  // above.
  CriarChaveEstrangeira(dm, "OUTRORENDPAGOPROCJUDADM", "FKOUTRORENDPAGPROCJUDADMIND",
                        "CODIGOEMPRESA, CODIGOPROCESSOJUDADM, CODIGOINDICSUSP", "PROCESSOJUDADMINDICSUSP");
  dm.IncProgresso("Criando FK FKOUTRORENDPAGPROCJUDADMOUT...");
  // Its three columns are the whole key of OUTRORENDIMENTOPAGO, in the same order. Deleting the
  // payment deletes these rows.
  CriarChaveEstrangeira(dm, "OUTRORENDPAGOPROCJUDADM", "FKOUTRORENDPAGPROCJUDADMOUT",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOOUTRORENDIMENTOPAGO", "OUTRORENDIMENTOPAGO",
                        {.onDelete = Cascade});
}

// Needs ENTIDADELIGADA, but not yet OUTRORENDIMENTOPAGO: the key to the payment is left to
// CriarChaveParticipacaoSCP. Until that step has run, the database accepts rows here for payments
// that do not exist.
void CriarTabelaParticipacaoSCP(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela OUTRORENDPAGOINFOSCP...");
  // An entity appears once per payment. The percentage keeps two decimal places, so a third is
  // held as 33.33 and three such shares add up to 99.99, not 100.
  CriarTabela(dm, "OUTRORENDPAGOINFOSCP", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOUTRORENDIMENTOPAGO, CODIGOENTIDADELIGADA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOOUTRORENDIMENTOPAGO", Integer, NotNull},
                  {"CODIGOENTIDADELIGADA", Integer, NotNull},
                  {"INDICATIVOFCISCP", Smallint, NotNull},
                  {"PERCENTUALPARTSCP", Numeric(14, 2), NotNull},
              });
  dm.IncProgresso("Criando FK FKOTRRENDPAGINFOSCPENTLIG...");
  // The establishment takes no part in this reference: a payment of establishment 2 may name an
  // entity registered under establishment 1 of the same company.
  CriarChaveEstrangeira(dm, "OUTRORENDPAGOINFOSCP", "FKOTRRENDPAGINFOSCPENTLIG", "CODIGOEMPRESA, CODIGOENTIDADELIGADA",
                        "ENTIDADELIGADA");
  dm.IncProgresso("Criando FK FKOTRRENDPAGINFOSCPCFGTABFIS...");
  CriarChaveEstrangeira(dm, "OUTRORENDPAGOINFOSCP", "FKOTRRENDPAGINFOSCPCFGTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
}

// Runs after CriarTabelaBeneficiarioNaoIdentificado, as its last key references that table.
void CriarTabelaProcessosBeneficiarioNaoIdentificado(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela PAGAMENTOBENEFNAOIDENTPROC...");
  // Base and tax amount may be null here, while the other tables of proceedings require them. SUM
  // passes over the nulls, but adding or subtracting the columns directly gives null.
  CriarTabela(dm, "PAGAMENTOBENEFNAOIDENTPROC",
              "CODIGOEMPRESA, CODIGOESTAB, CODIGOPAGAMENTOBENEFNAOIDENT, CODIGOPROCESSOJUDADM",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOPAGAMENTOBENEFNAOIDENT", Integer, NotNull},
                  {"CODIGOPROCESSOJUDADM", Integer, NotNull},
                  {"CODIGOINDICSUSP", Integer},
                  {"BASECALCULO", Numeric(14, 2)},
                  {"VALORIMPOSTO", Numeric(14, 2)},
              });
  dm.IncProgresso("Criando FK FKPGATOBENEFNAOIDENTPROCPROC...");
  CriarChaveEstrangeira(dm, "PAGAMENTOBENEFNAOIDENTPROC", "FKPGATOBENEFNAOIDENTPROCPROC",
                        "CODIGOEMPRESA, CODIGOPROCESSOJUDADM", "PROCESSOJUDADM");
  dm.IncProgresso("Criando FK FKPGTOBENEFNAOIDENTPROCIND...");
  // As in the other tables of proceedings, this applies only to rows that carry a suspension code.
  CriarChaveEstrangeira(dm, "PAGAMENTOBENEFNAOIDENTPROC", "FKPGTOBENEFNAOIDENTPROCIND",
                        "CODIGOEMPRESA, CODIGOPROCESSOJUDADM, CODIGOINDICSUSP", "PROCESSOJUDADMINDICSUSP");
  dm.IncProgresso("Criando FK FKPGTOBENEFNAOIDENTPROCPGTO...");
  // Proceedings are deleted together with the payment they belong to.
  CriarChaveEstrangeira(dm, "PAGAMENTOBENEFNAOIDENTPROC", "FKPGTOBENEFNAOIDENTPROCPGTO",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOPAGAMENTOBENEFNAOIDENT", "PAGAMENTOBENEFNAOIDENT",
                        {.onDelete = Cascade});
}

// Completes CriarTabelaParticipacaoSCP and needs both OUTRORENDPAGOINFOSCP and OUTRORENDIMENTOPAGO
// in place.
void CriarChaveParticipacaoSCP(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKOTRRENDPAGINFOSCPOUT na Tabela OUTRORENDPAGOINFOSCP...");
  // Creating the key fails if the table already holds a row whose payment is missing, so it should
  // come before anything fills the table. From then on, deleting a payment also deletes its
  // shares.
  CriarChaveEstrangeira(dm, "OUTRORENDPAGOINFOSCP", "FKOTRRENDPAGINFOSCPOUT",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOOUTRORENDIMENTOPAGO", "OUTRORENDIMENTOPAGO",
                        {.onDelete = Cascade});
}

// Runs after CriarTabelaOutroRendimento and before CriarTabelaAdvogadosDecisaoJudicial, being the
// child of one and the parent of the other.
void CriarTabelaDecisaoJudicial(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela OUTRORENDPAGODECIJUD...");
  // CODIGODECISAOJUDICIAL only numbers the decisions within a payment and references no other
  // table. NUMEROPROCESSO is likewise plain text with no key to PROCESSOJUDADM, so the database
  // does not check it.
  CriarTabela(dm, "OUTRORENDPAGODECIJUD",
              "CODIGOEMPRESA, CODIGOESTAB, CODIGOOUTRORENDIMENTOPAGO, CODIGODECISAOJUDICIAL",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOOUTRORENDIMENTOPAGO", Integer, NotNull},
                  {"CODIGODECISAOJUDICIAL", Integer, NotNull},
                  {"NUMEROPROCESSO", Varchar(21), NotNull},
                  {"DESCRICAO", Varchar(50)},
                  {"DESPADVOGADO", Numeric(14, 2)},
                  {"DESPCUSTASJUDICIAIS", Numeric(14, 2)},
              });
  dm.IncProgresso("Criando FK FKOTRRENDPAGDECIJUDOUTRENPAG...");
  // First link of a two-level cascade: deleting a payment deletes its decisions, and with them the
  // rows of OUTRORENDPAGODECIJUDADV.
  CriarChaveEstrangeira(dm, "OUTRORENDPAGODECIJUD", "FKOTRRENDPAGDECIJUDOUTRENPAG",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOOUTRORENDIMENTOPAGO", "OUTRORENDIMENTOPAGO",
                        {.onDelete = Cascade});
}

// Last level below OUTRORENDIMENTOPAGO; the table of decisions must exist first.
void CriarTabelaAdvogadosDecisaoJudicial(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela OUTRORENDPAGODECIJUDADV...");
  // The person is part of the key, so each one has a single row per decision, and several payments
  // to the same person have to be added up in VALORPAGOADVOGADO.
  CriarTabela(dm, "OUTRORENDPAGODECIJUDADV",
              "CODIGOEMPRESA, CODIGOESTAB, CODIGOOUTRORENDIMENTOPAGO, CODIGODECISAOJUDICIAL, CODIGOPESSOA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOOUTRORENDIMENTOPAGO", Integer, NotNull},
                  {"CODIGODECISAOJUDICIAL", Integer, NotNull},
                  {"CODIGOPESSOA", Integer, NotNull},
                  {"VALORPAGOADVOGADO", Numeric(14, 2)},
              });
  dm.IncProgresso("Criando FK FKOTRRENDPAGDECIJUDADVOTRDJUD...");
  // References the decision with all four columns of its key, not the payment, so these rows go
  // whether the decision alone or the whole payment is deleted.
  CriarChaveEstrangeira(dm, "OUTRORENDPAGODECIJUDADV", "FKOTRRENDPAGDECIJUDADVOTRDJUD",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOOUTRORENDIMENTOPAGO, CODIGODECISAOJUDICIAL",
                        "OUTRORENDPAGODECIJUD", {.onDelete = Cascade});
  dm.IncProgresso("Criando FK FKOTRRENDPAGDECIJUDADVPESSOA...");
  // No cascade here, unlike the key above: these rows belong to the decision, and the person is
  // only referred to.
  CriarChaveEstrangeira(dm, "OUTRORENDPAGODECIJUDADV", "FKOTRRENDPAGDECIJUDADVPESSOA", "CODIGOPESSOA", "PESSOA");
}

// Lets a service relation carry an income nature. NATUREZARENDIMENTO must exist, and the column
// has to be added before the key that uses it.
void CriarNaturezaServico(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGONATUREZARENDIMENTO na tabela RELACSERVICONATUREZA...");
  // Nullable, so relations already registered stay valid with no nature assigned.
  dm.CriarCampo("RELACSERVICONATUREZA", "CODIGONATUREZARENDIMENTO", Integer, {.position = 19});
  dm.IncProgresso("Criando FK FKRELACSERVICONATUREZAREND...");
  CriarChaveEstrangeira(dm, "RELACSERVICONATUREZA", "FKRELACSERVICONATUREZAREND", "CODIGONATUREZARENDIMENTO",
                        "NATUREZARENDIMENTO");
}

// Same pattern for products: an optional column, then its key to NATUREZARENDIMENTO.
void CriarNaturezaProduto(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGONATUREZARENDIMENTO na tabela PRODUTO...");
  dm.CriarCampo("PRODUTO", "CODIGONATUREZARENDIMENTO", Integer, {.position = 62});
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKPRODUTONATUREZARENDIMENTO...");
  // Products with no code pass unchecked, so the key can be created over a table already in use; a
  // code that is filled in must exist in NATUREZARENDIMENTO.
  CriarChaveEstrangeira(dm, "PRODUTO", "FKPRODUTONATUREZARENDIMENTO", "CODIGONATUREZARENDIMENTO", "NATUREZARENDIMENTO");
}

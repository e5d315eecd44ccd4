// The PostgreSQL triggers that keep the ECF part-B totals of ECFMOVCONTAPARTEB in step with the entries without reflex.

#include "passos.h"

namespace {

constexpr std::string_view tabela = "ECFLCTOPARTEBSEMREFLEXO";

// `lancamento` is "OLD" or "NEW", here and below.
std::string SaldoDo(std::string_view lancamento) {
  // The index in %0:s lets one argument fill four places: "OLD" gives "CODIGOEMPRESA =
  // OLD.CODIGOEMPRESA AND ...". The condition picks the balance of one company, tax, account and
  // day.
  return Format(
      "CODIGOEMPRESA = %0:s.CODIGOEMPRESA AND TIPOIMPOSTO = %0:s.TIPOIMPOSTO "
      "AND CODIGOCONTAB = %0:s.CODIGOCONTAB AND DATASALDO = %0:s.DATALCTOFIS",
      lancamento);
}

std::string Movimentar(std::string_view lancamento, std::string_view sinal) {
  // An indicator other than 'CR', null included, takes the ELSE and counts as a debit. With "-"
  // and a credit of 100, the credit total loses 100 and the debit total loses 0.
  constexpr std::string_view comandos = R"(
  IF %0:s.INDVALORLCTO = 'CR' THEN
    VARVALORCRED := %0:s.VALORLCTO;
    VARVALORDEB := 0;
  ELSE
    VARVALORCRED := 0;
    VARVALORDEB := %0:s.VALORLCTO;
  END IF;
  UPDATE ECFMOVCONTAPARTEB
     SET VLRCREDPARTEB = VLRCREDPARTEB %1:s VARVALORCRED, VLRDEBPARTEB = VLRDEBPARTEB %1:s VARVALORDEB
   WHERE %2:s;)";
  return Format(comandos, lancamento, sinal, SaldoDo(lancamento));
}

std::string Corpo(std::string_view comandos, std::string_view retorno, std::string_view outrasVariaveis = {}) {
  constexpr std::string_view corpo = R"(DECLARE
  VARVALORDEB NUMERIC(14,2);
  VARVALORCRED NUMERIC(14,2);%s
BEGIN
  /* Credito=CR, Debito=DB, Prejuizo do exercicio=PF, Base de calculo negativa da CSLL=BC */%s
  RETURN %s;
END;)";
  // Line ends are converted once, after the pieces are joined, so every piece must be written with
  // a bare "\n".
  return StringReplace(Format(corpo, outrasVariaveis, comandos, retorno), "\n", "\r\n");
}

std::string CorpoExcluir() {
  constexpr std::string_view removerSaldoZerado = R"(
  SELECT VLRCREDPARTEA + VLRDEBPARTEA + VLRCREDPARTEB + VLRDEBPARTEB INTO VARVALORMOVIMENTO
    FROM ECFMOVCONTAPARTEB WHERE %0:s;
  IF VARVALORMOVIMENTO = 0 THEN
    DELETE FROM ECFMOVCONTAPARTEB WHERE %0:s;
  END IF;)";
  // The subtraction runs first, so the sum read next is what remains without the entry. Where no
  // balance row exists the sum is null, the test fails and nothing is deleted. Returning OLD lets
  // the deletion go on.
  return Corpo(Movimentar("OLD", "-") + Format(removerSaldoZerado, SaldoDo("OLD")), "OLD",
               "\n  VARVALORMOVIMENTO NUMERIC(14,2);");
}

// Serves updates too: an entry may move to an account or a day that has no balance yet.
std::string CorpoSomar() {
  constexpr const char* criarSaldo = R"(
  IF NOT FOUND THEN
    INSERT INTO ECFMOVCONTAPARTEB (CODIGOEMPRESA, TIPOIMPOSTO, CODIGOCONTAB, DATASALDO,
                                   VLRCREDPARTEA, VLRDEBPARTEA, VLRCREDPARTEB, VLRDEBPARTEB)
    VALUES (NEW.CODIGOEMPRESA, NEW.TIPOIMPOSTO, NEW.CODIGOCONTAB, NEW.DATALCTOFIS, 0, 0, VARVALORCRED, VARVALORDEB);
  END IF;)";
  // FOUND reports on the latest statement, so criarSaldo must directly follow the UPDATE that ends
  // Movimentar. It also reuses the two variables set there.
  return Corpo(Movimentar("NEW", "+") + criarSaldo, "NEW");
}

// A BEFORE UPDATE trigger must return NEW for the new values to be stored, even though the amounts
// taken off are those of OLD.
std::string CorpoSubtrair() { return Corpo(Movimentar("OLD", "-"), "NEW"); }

}  // namespace

void RecriarTriggersParteB(TnDMConvBase& dm) {
  using enum TTipoEventoTrigger;
  using enum TVincularComando;

  if (PegarTipoCon() != TTipoCon::PostgreSQL) return;
  dm.Reconectar(10, false);
  dm.IncProgresso("Recriando trigger ECFLCTOPARTEBSEMREFLEXOBD...");
  dm.ExecutarSQL("DROP TRIGGER ecflctopartebsemreflexobd ON public.ecflctopartebsemreflexo;", {neCannotDrop});
  dm.CriarTRIGGER("ECFLCTOPARTEBSEMREFLEXOBD", tabela, Before, {Delete}, CorpoExcluir());
  dm.IncProgresso("Recriando trigger ECFLCTOPARTEBSEMREFLEXOAI...");
  dm.ExecutarSQL("DROP TRIGGER ecflctopartebsemreflexoai ON public.ecflctopartebsemreflexo;", {neCannotDrop});
  // PostgreSQL refuses to drop a function that a trigger still uses, hence the trigger goes first.
  dm.ExecutarSQL("DROP FUNCTION public.ecflctopartebsemreflexof();", {neCannotDrop});
  dm.CriarTRIGGER("ECFLCTOPARTEBSEMREFLEXOAI", tabela, After, {Insert}, CorpoSomar());
  dm.IncProgresso("Recriando trigger ECFLCTOPARTEBSEMREFLEXOAU...");
  dm.ExecutarSQL("DROP TRIGGER ecflctopartebsemreflexoau ON public.ecflctopartebsemreflexo;", {neCannotDrop});
  dm.CriarTRIGGER("ECFLCTOPARTEBSEMREFLEXOAU", tabela, After, {Update}, CorpoSomar());
  dm.IncProgresso("Recriando trigger ECFLCTOPARTEBSEMREFLEXOBU...");
  dm.ExecutarSQL("DROP TRIGGER ecflctopartebsemreflexobu ON public.ecflctopartebsemreflexo;", {neCannotDrop});
  // Works as a pair with the AFTER UPDATE trigger: when an entry goes from 100 to 150, this one
  // takes off 100 and the other adds 150.
  dm.CriarTRIGGER("ECFLCTOPARTEBSEMREFLEXOBU", tabela, Before, {Update}, CorpoSubtrair());
}

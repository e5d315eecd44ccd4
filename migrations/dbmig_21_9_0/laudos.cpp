// A report had one row for each environment, position and risk factor. Environments and positions move to tables of
// their own, and the report keeps one row for each risk factor.

#include <set>

#include "host/named_rows.h"
#include "host/notices.h"
#include "passos.h"

namespace {

constexpr std::string_view chaveAmbiente = "CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO";
constexpr std::string_view chaveLaudo = "CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOFATORRISCO, SEQ";
constexpr OpcoesChave emCascata{.onDelete = Cascade, .onUpdate = Restrict};

/// The rows of a report that agree in these fields become one: the first of them in the order of the other three.
constexpr std::string_view camposFatorDoLaudo = "CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOFATORRISCO";
constexpr std::string_view camposDesempate = "SEQ, CODIGOAMBIENTETRAB, CODIGOCARGO";

/// `formato` for each field of a list, joined by `separador`.
std::string ParaCadaCampo(std::string_view campos, std::string_view formato, std::string_view separador) {
  std::vector<std::string> textos;
  for (const std::string& campo : Split(campos, ',')) textos.push_back(Format(formato, Trim(campo)));
  return Join(textos, separador);
}

std::string CamposIguais(std::string_view campos, std::string_view um, std::string_view outro) {
  return ParaCadaCampo(campos, Format("%s.%%0:s = %s.%%0:s", um, outro), " and ");
}

/// Whether the report has an earlier row than `linha` for the same risk factor.
std::string RepeteFator(std::string_view linha) {
  return Format(
      "exists (select 1 from LAUDOMEDICOSST A where %1:s and (A.SEQ < %0:s.SEQ or (A.SEQ = %0:s.SEQ "
      "and (A.CODIGOAMBIENTETRAB < %0:s.CODIGOAMBIENTETRAB "
      "or (A.CODIGOAMBIENTETRAB = %0:s.CODIGOAMBIENTETRAB and A.CODIGOCARGO < %0:s.CODIGOCARGO)))))",
      linha, CamposIguais(camposFatorDoLaudo, "A", linha));
}

/// Adds, once, each combination of the fields that `origem` has and `destino` lacks. They come in the order of the
/// fields, which is the order of the new table's key: out of a hash they came in none, and each insert and each check
/// of the table's foreign keys went to another page of their indices, which grew slower than the rows.
std::string CopiaDistinta(std::string_view origem, std::string_view destino, std::string_view campos) {
  return Format(
      "INSERT INTO %0:s (%1:s) SELECT DISTINCT %1:s FROM %2:s O WHERE NOT EXISTS (SELECT 1 FROM %0:s D WHERE %3:s) "
      "ORDER BY %1:s",
      destino, campos, origem, CamposIguais(campos, "D", "O"));
}

bool LaudoTemAmbienteECargo(TnDMConvBase& dm) {
  return dm.TabelaCampoExiste("LAUDOMEDICOSST", "CODIGOAMBIENTETRAB") &&
         dm.TabelaCampoExiste("LAUDOMEDICOSST", "CODIGOCARGO");
}

/// A table keyed by the report environment and the columns that follow it.
void CriarTabelaDoAmbiente(TnDMConvBase& dm, std::string_view tabela, const std::vector<Coluna>& seguintes = {}) {
  const std::vector<Coluna> ambiente{
      {"CODIGOEMPRESA", Smallint, NotNull},
      {"CODIGOESTAB", Smallint, NotNull},
      {"CODIGOAMBIENTETRAB", Integer, NotNull},
      {"DATALAUDO", Date, NotNull},
  };
  std::string chave(chaveAmbiente);
  for (const Coluna& coluna : seguintes) chave += Format(", %s", coluna.name);

  dm.Reconectar(10, false);
  dm.IncProgresso(Format("Criando Tabela %s...", tabela));
  CriarTabela(dm, tabela, chave, ambiente + seguintes);
}

void CriarChaveAnunciada(TnDMConvBase& dm, std::string_view tabela, std::string_view nome, std::string_view campos,
                         std::string_view referenciada, OpcoesChave opcoes = emCascata) {
  dm.IncProgresso(Format("Criando %s na Tabela %s...", nome, tabela));
  CriarChaveEstrangeira(dm, tabela, nome, campos, referenciada, opcoes);
}

void CriarTabelaAmbientes(TnDMConvBase& dm) {
  constexpr std::string_view tabela = "LAUDOMEDICOSSTAMBIENTE";

  CriarTabelaDoAmbiente(dm, tabela);
  CriarChaveAnunciada(dm, tabela, "FKLAUDOMEDICOSSTAMBIENTE", "CODIGOEMPRESA, CODIGOAMBIENTETRAB", "AMBIENTETRAB");
  CriarChaveAnunciada(dm, tabela, "FKLAUDOMEDICOSSTAMBESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");
}

void CriarTabelaCargos(TnDMConvBase& dm) {
  constexpr std::string_view tabela = "LAUDOMEDICOSSTAMBCARGO";

  CriarTabelaDoAmbiente(dm, tabela, {{"CODIGOCARGO", Integer, NotNull}});
  CriarChaveAnunciada(dm, tabela, "FKLAUDOMEDICOSSTAMBCARGO", "CODIGOCARGO", "CARGO");
  CriarChaveAnunciada(dm, tabela, "FKLAUDOMEDICOSSTAMBCARGOSST", chaveAmbiente, "LAUDOMEDICOSSTAMBIENTE");
}

void CriarTabelaFatoresRisco(TnDMConvBase& dm) {
  constexpr std::string_view tabela = "LAUDOMEDICOSSTAMBFATRISCO";

  CriarTabelaDoAmbiente(dm, tabela, {{"CODIGOFATORRISCO", Varchar(10), NotNull}});
  dm.IncProgresso("Criando FKLAUDOMEDICOSSTAMBSST na Tabela LAUDOMEDICOSSTAMBFATRISCO...");
  CriarChaveEstrangeira(dm, tabela, "FKLAUDOMEDICOSSTAMBFATRISCOSST", chaveAmbiente, "LAUDOMEDICOSSTAMBIENTE",
                        emCascata);
  CriarChaveAnunciada(dm, tabela, "FKLAUDOMEDICOSSTFATRISCO", "CODIGOFATORRISCO", "FATORRISCO");
}

void CriarTabelaOrganogramas(TnDMConvBase& dm) {
  constexpr std::string_view tabela = "LAUDOMEDICOSSTAMBORGANO";

  CriarTabelaDoAmbiente(dm, tabela, {{"CLASSIFORGAN", Varchar(20), NotNull}});
  CriarChaveAnunciada(dm, tabela, "FKLAUDOMEDICOSSTAMBORGANO", "CODIGOEMPRESA, CODIGOESTAB, CLASSIFORGAN",
                      "ORGANOGRAMA");
  CriarChaveAnunciada(dm, tabela, "FKLAUDOMEDICOSSTAMBORGANOSST", chaveAmbiente, "LAUDOMEDICOSSTAMBIENTE");
}

/// A table of the lines that hang off a report row.
struct TabelaDeLinhas {
  std::string_view nome;
  std::string_view sequencia;  ///< Numbers the lines of a report row; empty where there is at most one.
  std::string_view conteudo;   ///< Lines that agree in these fields say the same.
};

std::vector<Variant> ValoresDe(const Registro& linha, std::string_view campos) {
  std::vector<Variant> valores;
  if (campos.empty()) return valores;
  for (const std::string& campo : Split(campos, ',')) valores.push_back(linha[Trim(campo)]);
  return valores;
}

/// The condition that finds `linha` by these fields.
std::string CondicaoDe(const Registro& linha, std::string_view campos) {
  std::vector<std::string> termos;
  for (const std::string& campo : Split(campos, ','))
    termos.push_back(campo + " = " + ValorParaSQL(linha[Trim(campo)]));
  return Join(termos, " and ");
}

/// `linha`'s values of these fields, as a notice names them.
std::string ChaveDe(const Registro& linha, std::string_view campos) {
  std::vector<std::string> valores;
  for (const Variant& valor : ValoresDe(linha, campos)) valores.push_back(valor.AsString());
  return Format("(%s)", Join(valores, ", "));
}

/// The row that stays for each risk factor of a report, in the order of the risk factors.
TnClientDataSet LerRegistrosMantidos() {
  return ExecutarSQL(Format("select %0:s, %1:s from LAUDOMEDICOSST M where not %2:s order by %0:s", camposFatorDoLaudo,
                            camposDesempate, RepeteFator("M")));
}

/// Moves the lines of the report rows that will go to the row that stays, after its own, and a notice names them with
/// the row they came from. A line that says what that row has already is dropped, and a notice names it.
void MoverLinhas(TnDMConvBase& dm, const TnClientDataSet& mantidos, const TabelaDeLinhas& tabela) {
  std::string chave = Format("%s, %s", camposFatorDoLaudo, camposDesempate);
  if (!tabela.sequencia.empty()) chave += Format(", %s", tabela.sequencia);
  // In this order, the lines of the row that stays come before those that it receives. Only the fields read here
  // are fetched: a table of reports may hold many rows of many fields.
  const std::string campos = tabela.conteudo.empty() ? chave : Format("%s, %s", chave, tabela.conteudo);
  const TnClientDataSet linhas = ExecutarSQL(Format("select %s from %s order by %s", campos, tabela.nome, chave));

  // The lines come in the order of the risk factors too, so the row that stays for each is found by walking on.
  auto proximo = mantidos.begin();
  std::vector<Variant> fator;
  std::vector<Variant> mantido;
  std::set<std::vector<Variant>> conteudos;
  std::int64_t ultima = 0;
  // Where a report row holds one line at most, the row that stays may have its own already.
  bool mantidoTemLinha = false;
  Nomeados movidas;
  Nomeados repetidas;
  Nomeados diferentes;
  for (const Registro& linha : linhas) {
    if (ValoresDe(linha, camposFatorDoLaudo) != fator) {
      fator = ValoresDe(linha, camposFatorDoLaudo);
      while (proximo != mantidos.end() && ValoresDe(*proximo, camposFatorDoLaudo) != fator) ++proximo;
      if (proximo == mantidos.end()) {
        throw Exception(Format("A linha de %s com %s não tem registro em LAUDOMEDICOSST.", tabela.nome,
                               CondicaoDe(linha, camposFatorDoLaudo)));
      }
      mantido = ValoresDe(*proximo, camposDesempate);
      conteudos.clear();
      ultima = 0;
      mantidoTemLinha = false;
    }
    const bool inedita = conteudos.insert(ValoresDe(linha, tabela.conteudo)).second;
    if (ValoresDe(linha, camposDesempate) == mantido) {
      if (!tabela.sequencia.empty()) ultima = linha[tabela.sequencia].AsInteger();
      mantidoTemLinha = true;
    } else if (inedita && tabela.sequencia.empty() && mantidoTemLinha) {
      // The row that stays has a line of its own, which says otherwise: this one cannot join it, and goes, named with
      // what it held.
      std::vector<std::string> valores;
      for (const std::string& campo : Split(tabela.conteudo, ','))
        valores.push_back(Format("%s %s", Trim(campo),
                                 linha[Trim(campo)].IsNull() ? std::string("vazio") : linha[Trim(campo)].AsString()));
      diferentes.Incluir(Format("%s com %s", ChaveDe(linha, chave), Join(valores, ", ")));
      dm.ExecutarSQL(Format("delete from %s where %s", tabela.nome, CondicaoDe(linha, chave)));
    } else if (inedita) {
      mantidoTemLinha = true;
      std::string destino =
          FormatSQL("SEQ = %s, CODIGOAMBIENTETRAB = %s, CODIGOCARGO = %s", mantido[0], mantido[1], mantido[2]);
      std::string para =
          Format("SEQ %s, ambiente %s, cargo %s", mantido[0].AsString(), mantido[1].AsString(), mantido[2].AsString());
      if (!tabela.sequencia.empty()) {
        destino += Format(", %s = %d", tabela.sequencia, ++ultima);
        para += Format(", %s %d", tabela.sequencia, ultima);
      }
      if (movidas.Nomeia())
        movidas.Incluir(Format("%s para %s", ChaveDe(linha, chave), para));
      else
        movidas.Contar();
      dm.ExecutarSQL(Format("update %s set %s where %s", tabela.nome, destino, CondicaoDe(linha, chave)));
    } else {
      repetidas.Incluir(ChaveDe(linha, chave));
      dm.ExecutarSQL(Format("delete from %s where %s", tabela.nome, CondicaoDe(linha, chave)));
    }
  }
  if (!movidas.Vazio()) {
    Avisar(Format("%s: %d linha(s) de um laudo reunido a outro passaram à linha que fica, depois das suas (%s: %s).",
                  tabela.nome, movidas.Quantidade(), chave, movidas.Texto("; ")));
  }
  if (!diferentes.Vazio()) {
    Avisar(
        Format("%s: %d linha(s) de um laudo reunido a outro foram excluídas, e diziam outra coisa que a linha que "
               "fica, que foi mantida (%s: %s).",
               tabela.nome, diferentes.Quantidade(), chave, diferentes.Texto("; ")));
  }
  if (repetidas.Vazio()) return;
  Avisar(
      Format("%s: %d linha(s) de um laudo reunido a outro foram excluídas por repetir o que a linha que fica já tem "
             "(%s: %s).",
             tabela.nome, repetidas.Quantidade(), chave, repetidas.Texto(", ")));
}

// Only environment and position tell whose a line is, so this comes before the first of those columns goes.
void ReunirLinhasDosFatoresRepetidos(TnDMConvBase& dm) {
  if (!dm.TabelaCampoExiste("LAUDOMEDICOSSTEPI", "CODIGOAMBIENTETRAB")) return;
  EmTransacao(dm, [&] {
    const TnClientDataSet mantidos = LerRegistrosMantidos();
    MoverLinhas(dm, mantidos, {"LAUDOMEDICOSSTEPI", "SEQEPI", "CODIGOEPI, EPIEFICAZ"});
    MoverLinhas(dm, mantidos,
                {"LAUDOMEDICOSSTEPICOMPL",
                 {},
                 "EPIINVIABTEC, OBSCONDICOES, OBSUSOININTEREPI, PRAZOVALIDADE, PERIODICIDADETROCA, HIGIENIZACAO"});
    MoverLinhas(dm, mantidos,
                {"LAUDOMEDICOSSTRESPONSAVEL", "SEQRESPONSAVEL", "RESPONSAVEL, CODIGOFUNCCONTR, CODIGOTERC"});
  });
}

void RemoverChaves(TnDMConvBase& dm, std::string_view tabela, std::initializer_list<std::string_view> estrangeiras) {
  for (std::string_view chave : estrangeiras) {
    dm.IncProgresso(Format("Removendo FK %s da tabela %s", chave, tabela));
    dm.DeletarCONSTRAINTS(tabela, chave);
  }
  dm.IncProgresso(Format("Removendo Chave Primária da tabela %s", tabela));
  dm.DeletarPRIMARYKEY(tabela);
}

void RemoverAmbienteECargo(TnDMConvBase& dm, std::string_view tabela) {
  for (const char* campo : {"CODIGOAMBIENTETRAB", "CODIGOCARGO"}) {
    dm.IncProgresso(Format("Removendo Campo %s da tabela %s", campo, tabela));
    dm.DeletarCampo(tabela, campo);
  }
}

void CriarChavePrimaria(TnDMConvBase& dm, std::string_view tabela, std::string_view campos) {
  dm.IncProgresso(Format("Criando Chave Primária da tabela %s", tabela));
  dm.CriarPRIMARYKEY(tabela, campos);
}

void RemoverChavesDasLinhas(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  RemoverChaves(dm, "LAUDOMEDICOSSTEPICOMPL", {"FKLAUDOMEDICOSSTEPICOMPLLAUDO"});
  RemoverChaves(dm, "LAUDOMEDICOSSTEPI", {"FKLAUDOMEDICOSSTEPILAUDOMEDICO"});
  RemoverChaves(dm, "LAUDOMEDICOSSTRESPONSAVEL", {"FKLAUDOMEDICOSSTRLAUDOMEDICO"});
}

void RemoverCamposDasLinhas(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  RemoverAmbienteECargo(dm, "LAUDOMEDICOSSTEPI");
  RemoverAmbienteECargo(dm, "LAUDOMEDICOSSTEPICOMPL");
  RemoverAmbienteECargo(dm, "LAUDOMEDICOSSTRESPONSAVEL");
}

/// The rows that go for repeating a risk factor and say something else than the row that stays, in the order of the
/// report. Environment and position are not counted: they stay in the report's tables of environments.
// The server compares each with the row that stays and returns only those that differ: read here, every field of
// every report row would be sorted first, and a report row is wide.
std::vector<std::string> RepetidosComOutrosValores() {
  const std::string chave = Format("%s, %s", camposFatorDoLaudo, camposDesempate);
  std::set<std::string> identificacao;
  for (const std::string& campo : Split(chave, ',')) identificacao.insert(UpperCase(Trim(campo)));

  std::vector<std::string> diferencas;
  const TnClientDataSet colunas = ExecutarSQL("select * from LAUDOMEDICOSST where 1 = 0");
  for (const std::string& campo : colunas.FieldNames()) {
    if (!identificacao.contains(campo)) diferencas.push_back(Format("R.%0:s is distinct from M.%0:s", campo));
  }
  if (diferencas.empty()) return {};

  std::vector<std::string> repetidos;
  const TnClientDataSet laudos =
      ExecutarSQL(Format("select %0:s from LAUDOMEDICOSST M join LAUDOMEDICOSST R on %1:s where not %2:s "
                         "and not (%3:s) and (%4:s) order by %0:s",
                         ParaCadaCampo(chave, "R.%0:s", ", "), CamposIguais(camposFatorDoLaudo, "R", "M"),
                         RepeteFator("M"), CamposIguais(camposDesempate, "R", "M"), Join(diferencas, " or ")));
  for (const Registro& laudo : laudos) {
    repetidos.push_back(Format("empresa %s, estabelecimento %s, laudo %s, fator %s, SEQ %s, ambiente %s, cargo %s",
                               laudo["CODIGOEMPRESA"].AsString(), laudo["CODIGOESTAB"].AsString(),
                               laudo["DATALAUDO"].AsString(), laudo["CODIGOFATORRISCO"].AsString(),
                               laudo["SEQ"].AsString(), laudo["CODIGOAMBIENTETRAB"].AsString(),
                               laudo["CODIGOCARGO"].AsString()));
  }
  return repetidos;
}

// A report row now stands for one risk factor of its report: of the rows that repeat one, the first stays. The user
// is told of those that held other values, which go with them. The notice comes before the commit: once the rows are
// gone, a run cut short after it would find nothing left to tell.
void RemoverFatoresRepetidos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo registros duplicados na tabela LAUDOMEDICOSST...");
  EmTransacao(dm, [&] {
    const std::vector<std::string> repetidos = RepetidosComOutrosValores();
    const RegistrosNomeados excluidos = NomearRegistros("LAUDOMEDICOSST", RepeteFator("LAUDOMEDICOSST"));
    dm.ExecutarSQL("delete from LAUDOMEDICOSST where " + RepeteFator("LAUDOMEDICOSST"), {neKeyViolation});
    if (excluidos.linhas.Vazio()) return;
    Avisar(
        Format("LAUDOMEDICOSST: o laudo passa a ter uma linha por fator de risco, a primeira por SEQ, ambiente e "
               "cargo; excluídas %d linha(s) repetida(s)%s%s.",
               excluidos.linhas.Quantidade(), excluidos.Texto(),
               repetidos.empty() ? std::string()
                                 : Format(", %d delas com outros valores: %s",
                                          static_cast<std::int64_t>(repetidos.size()), Join(repetidos, "; "))));
  });
}

void RefazerChaveDoLaudo(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  RemoverChaves(dm, "LAUDOMEDICOSST", {"FKLAUDOMEDICOSSTAMBIENTETRAB", "FKLAUDOMEDICOSSTCARGO"});
  RemoverAmbienteECargo(dm, "LAUDOMEDICOSST");
  CriarChavePrimaria(dm, "LAUDOMEDICOSST", chaveLaudo);
}

void CriarChavesDasLinhas(TnDMConvBase& dm) {
  const auto ligarAoLaudo = [&](std::string_view tabela, std::string_view nome) {
    dm.IncProgresso(Format("Criando FK %s da tabela %s", nome, tabela));
    CriarChaveEstrangeira(dm, tabela, nome, chaveLaudo, "LAUDOMEDICOSST", emCascata);
  };

  dm.Reconectar(10, false);
  ligarAoLaudo("LAUDOMEDICOSSTEPICOMPL", "FKLAUDOMEDICOSSTEPICOMPLSST");
  CriarChavePrimaria(dm, "LAUDOMEDICOSSTEPI", Format("%s, SEQEPI", chaveLaudo));
  CriarChavePrimaria(dm, "LAUDOMEDICOSSTEPICOMPL", chaveLaudo);
  CriarChavePrimaria(dm, "LAUDOMEDICOSSTRESPONSAVEL", Format("%s, SEQRESPONSAVEL", chaveLaudo));
  ligarAoLaudo("LAUDOMEDICOSSTEPI", "FKLAUDOMEDICOSSTEPISST");
  ligarAoLaudo("LAUDOMEDICOSSTRESPONSAVEL", "FKLAUDOMEDICOSSTRESPSST");
}

}  // namespace

void CriarTabelasAmbienteLaudo(TnDMConvBase& dm) {
  CriarTabelaAmbientes(dm);
  CriarTabelaCargos(dm);
  CriarTabelaFatoresRisco(dm);
  CriarTabelaOrganogramas(dm);
}

void CopiarAmbientesDosLaudos(TnDMConvBase& dm) {
  const auto copiar = [&](std::string_view tabela, std::string_view campos) {
    dm.IncProgresso(Format("Inserindo registros na tabela %s... ", tabela));
    dm.ExecutarSQL(CopiaDistinta("LAUDOMEDICOSST", tabela, campos), {neKeyViolation});
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registros da tabela LAUDOMEDICOSST... ");
  if (!LaudoTemAmbienteECargo(dm)) return;
  EmTransacao(dm, [&] {
    copiar("LAUDOMEDICOSSTAMBIENTE", chaveAmbiente);
    copiar("LAUDOMEDICOSSTAMBCARGO", Format("%s, CODIGOCARGO", chaveAmbiente));
    copiar("LAUDOMEDICOSSTAMBFATRISCO", Format("%s, CODIGOFATORRISCO", chaveAmbiente));
  });
}

void CriarTabelaFuncionariosExpostos(TnDMConvBase& dm) {
  constexpr std::string_view tabela = "LAUDOMEDICOSSTFUNC";

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela LAUDOMEDICOSSTFUNC...");
  CriarTabela(dm, tabela, "CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, CODIGOCARGO, DATALAUDO, CODIGOFUNCCONTR",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOAMBIENTETRAB", Integer, NotNull},
                  {"CODIGOCARGO", Integer, NotNull},
                  {"DATALAUDO", Date, NotNull},
                  {"CODIGOFUNCCONTR", Integer, NotNull},
              });
  CriarChaveAnunciada(dm, tabela, "FKLAUDOMEDICOSSTFUNCIENTETRAB", chaveAmbiente, "LAUDOMEDICOSSTAMBIENTE", {});
  CriarChaveAnunciada(dm, tabela, "FKLAUDOMEDICOSSTFUNCCARGO", "CODIGOCARGO", "CARGO", {});
  CriarChaveAnunciada(dm, tabela, "FKLAUDOMEDICOSSTFUNC", "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO", {});
}

// The lines leave their environment and position, which stay in the report's own tables of environments: each line
// is named by the key it had, so that the user can find what it held in a copy of the database.
void AvisarAmbienteECargoDasLinhas(TnDMConvBase& dm) {
  for (const char* tabela :
       {"LAUDOMEDICOSST", "LAUDOMEDICOSSTEPI", "LAUDOMEDICOSSTEPICOMPL", "LAUDOMEDICOSSTRESPONSAVEL"}) {
    if (!dm.TabelaCampoExiste(tabela, "CODIGOAMBIENTETRAB") || !dm.TabelaCampoExiste(tabela, "CODIGOCARGO")) continue;
    const RegistrosNomeados linhas =
        NomearRegistros(tabela, "CODIGOAMBIENTETRAB is not null or CODIGOCARGO is not null");
    if (linhas.linhas.Vazio()) continue;
    Avisar(
        Format("LAUDOMEDICOSST: as linhas de %s deixam o ambiente (CODIGOAMBIENTETRAB) e o cargo (CODIGOCARGO), "
               "que ficam nos ambientes e cargos do laudo (LAUDOMEDICOSSTAMBIENTE, LAUDOMEDICOSSTAMBCARGO); %d "
               "linha(s)%s.",
               tabela, linhas.linhas.Quantidade(), linhas.Texto()));
  }
}

// Each stage asks for its own outcome, so that a run that was cut off after the columns went still makes the keys.
void RetirarAmbienteECargoDosLaudos(TnDMConvBase& dm) {
  if (LaudoTemAmbienteECargo(dm)) {
    if (dm.TabelaCampoExiste("LAUDOMEDICOSSTEPI", "CODIGOAMBIENTETRAB")) AvisarAmbienteECargoDasLinhas(dm);
    ReunirLinhasDosFatoresRepetidos(dm);
    RemoverChavesDasLinhas(dm);
    RemoverCamposDasLinhas(dm);
    RemoverFatoresRepetidos(dm);
  }
  if (!dm.PRIMARYKEYExiste("LAUDOMEDICOSST", chaveLaudo)) RefazerChaveDoLaudo(dm);
  if (!dm.CONSTRAINTSExiste("FKLAUDOMEDICOSSTRESPSST")) CriarChavesDasLinhas(dm);
}

void LigarAtividadesAoAmbiente(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKLAUDOMEDICOSSTATIVATIVAMB da tabela LAUDOMEDICOSSTATIV");
  // Activities never needed a report row, so they may name an environment that no report does.
  ExecutarEmTransacao(dm, CopiaDistinta("LAUDOMEDICOSSTATIV", "LAUDOMEDICOSSTAMBIENTE", chaveAmbiente));
  CriarChaveEstrangeira(dm, "LAUDOMEDICOSSTATIV", "FKLAUDOMEDICOSSTATIVATIVAMB", chaveAmbiente,
                        "LAUDOMEDICOSSTAMBIENTE", emCascata);
}

void RefazerChaveDadosS2240(TnDMConvBase& dm) {
  constexpr std::string_view chave =
      "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, CODIGOFUNCCONTR, CODIGOCARGO, CODIGOAMBIENTETRAB, DATALAUDO";

  dm.Reconectar(10, false);
  // Rows that differ only in risk factor and sequence are about to become the same row.
  if (dm.TabelaCampoExiste("ESOCIALDADOSS2240", "CODIGOFATORRISCO")) {
    const std::string repetida = Format(
        "exists (select 1 from ESOCIALDADOSS2240 A where %s and (A.SEQ < ESOCIALDADOSS2240.SEQ or "
        "(A.SEQ = ESOCIALDADOSS2240.SEQ and A.CODIGOFATORRISCO < ESOCIALDADOSS2240.CODIGOFATORRISCO)))",
        CamposIguais(chave, "A", "ESOCIALDADOSS2240"));
    if (const RegistrosNomeados repetidas = NomearRegistros("ESOCIALDADOSS2240", repetida); !repetidas.linhas.Vazio()) {
      Avisar(
          Format("ESOCIALDADOSS2240: os dados do S-2240 passam a ter uma linha por funcionário, cargo, ambiente e "
                 "laudo; %d linha(s) de outros fatores de risco ou sequências foram excluídas, ficando a primeira%s.",
                 repetidas.linhas.Quantidade(), repetidas.Texto()));
    }
    ExecutarEmTransacao(dm, Format("delete from ESOCIALDADOSS2240 where %s", repetida));
    // The line that stays loses its risk factor and sequence: each is named with what it held.
    if (const RegistrosNomeados ficam = NomearRegistros("ESOCIALDADOSS2240"); !ficam.linhas.Vazio()) {
      Avisar(
          Format("ESOCIALDADOSS2240: os campos CODIGOFATORRISCO e SEQ foram excluídos com os valores de %d "
                 "linha(s)%s.",
                 ficam.linhas.Quantidade(), ficam.Texto()));
    }
  }
  dm.IncProgresso("Excluindo PK da Tabela ESOCIALDADOSS2240...");
  dm.DeletarPRIMARYKEY("ESOCIALDADOSS2240");
  dm.IncProgresso("Excluindo Campos da Tabela ESOCIALDADOSS2240...");
  dm.DeletarCampo("ESOCIALDADOSS2240", "CODIGOFATORRISCO");
  dm.DeletarCampo("ESOCIALDADOSS2240", "SEQ");
  dm.IncProgresso("Criando PK na Tabela ESOCIALDADOSS2240...");
  dm.CriarPRIMARYKEY("ESOCIALDADOSS2240", chave);
}

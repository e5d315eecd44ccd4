#include "frame/frame.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <regex>
#include <set>

#include "host/named_rows.h"
#include "host/notices.h"

void CorrigirRelatorio(void* /*report*/, std::string_view /*first*/, std::string_view /*second*/) {}

void ExecutarSequenciadores(TnDMConvBase& dm, std::initializer_list<Sequenciador> sequenciadores) {
  dm.ConfigurarProgresso(0, 0);
  dm.ConverterIniciado = true;
  for (Sequenciador sequenciador : sequenciadores) sequenciador(dm);
}

void ExecutarEmTransacao(TnDMConvBase& dm, std::string_view sql, ErrosTolerados tolerados) {
  EmTransacao(dm, [&] { dm.ExecutarSQL(sql, tolerados); });
}

void ExplicarErro(std::string_view explicacao, const std::function<void()>& trabalho) {
  try {
    trabalho();
  } catch (const std::exception& erro) {
    std::throw_with_nested(Exception(Format("%s\r\n%s", explicacao, erro.what())));
  }
}

void CriarTabela(TnDMConvBase& dm, std::string_view tabela, std::string_view chavePrimaria,
                 const std::vector<Coluna>& colunas) {
  if (!dm.CTIniciar(tabela)) return;
  for (const Coluna& coluna : colunas) dm.CTCampo(coluna.name, coluna.type, coluna.notNull);
  dm.CTFinalizar(chavePrimaria);
}

bool TabelaRecriada(TnDMConvBase& dm, std::string_view tabela, const std::vector<Coluna>& colunas) {
  if (!dm.TabelaCampoExiste(tabela)) return false;
  std::set<std::string> esperadas;
  for (const Coluna& coluna : colunas) esperadas.insert(UpperCase(coluna.name));
  const TnClientDataSet vazia = ExecutarSQL(Format("select * from %s where 1 = 0", tabela));
  std::set<std::string> existentes;
  for (const std::string& nome : vazia.FieldNames()) existentes.insert(UpperCase(nome));
  return existentes == esperadas;
}

void AvisarExclusao(TnDMConvBase& dm, std::string_view tabela, std::string_view motivo) {
  if (!dm.TabelaCampoExiste(tabela)) return;
  // The rows are named by their keys, so that the user can find what they held in a copy of the database.
  const RegistrosNomeados registros = NomearRegistros(tabela);
  if (registros.linhas.Vazio()) return;
  Avisar(Format("%s: %d registro(s) excluído(s) com a tabela%s: %s.", tabela, registros.linhas.Quantidade(),
                registros.Texto(), motivo));
}

void AvisarExclusaoCampo(TnDMConvBase& dm, std::string_view tabela, std::string_view campo) {
  if (!dm.TabelaCampoExiste(tabela, campo)) return;
  // The first rows are named, so that the user can find what they held in a copy of the database.
  const RegistrosNomeados registros = NomearRegistros(tabela, Format("%s is not null", campo), ChaveDeUmCampo::Nua);
  if (registros.linhas.Vazio()) return;
  Avisar(Format("%s.%s: o campo foi excluído com o valor de %d registro(s)%s.", tabela, campo,
                registros.linhas.Quantidade(), registros.Texto()));
}

std::vector<Coluna> operator+(std::vector<Coluna> primeiras, const std::vector<Coluna>& seguintes) {
  primeiras.insert(primeiras.end(), seguintes.begin(), seguintes.end());
  return primeiras;
}

void CriarChaveEstrangeira(TnDMConvBase& dm, std::string_view tabela, std::string_view nome, std::string_view campos,
                           std::string_view referenciada, OpcoesChave opcoes) {
  dm.CriarCONSTRAINTS(tabela, nome, campos, referenciada, campos, opcoes);
}

void AnteciparInicioDosCodigos(TnDMConvBase& dm, const ListaDeCodigos& lista, std::span<const int> codigos,
                               TDate inicio) {
  std::vector<std::string> literais;
  for (int codigo : codigos) literais.push_back(ValorParaSQL(codigo));
  const std::string quais = Format("%s in (%s)", lista.chave.Unica(), Join(literais, ", "));
  Nomeados movidos;
  for (const Registro& linha :
       ExecutarSQL(FormatSQL(Format("select %s as CODIGO, %s as INICIO from %s where %s and %s > %%s order by 1",
                                    lista.chave.Unica(), lista.coluna, lista.tabela, quais, lista.coluna),
                             inicio))) {
    movidos.Incluir(Format("%s de %s", linha["CODIGO"], DataEscrita(linha["INICIO"])));
  }
  dm.ExecutarSQL(FormatSQL(Format("update %s set %s = %%s where %s and (%s is null or %s > %%s)", lista.tabela,
                                  lista.coluna, quais, lista.coluna, lista.coluna),
                           inicio, inicio));
  if (movidos.Vazio()) return;
  Avisar(Format("%s: %d registro(s) passaram a começar em %s, antes da data inicial que tinham (%s: %s).", lista.tabela,
                movidos.Quantidade(), DateToStr(inicio), lista.chave.Unica(), movidos.Texto()));
}

void AvisarConfiguracoesExcluidas(std::string_view motivo, std::string_view condicao) {
  std::set<std::int64_t> usuarios;
  std::set<std::string> objetos;
  Nomeados linhas;
  for (const Registro& linha : ExecutarSQL(Format(
           "SELECT CODIGOUSUARIO, NOMEOBJETO FROM CFGUSUARIO WHERE %s ORDER BY NOMEOBJETO, CODIGOUSUARIO", condicao))) {
    usuarios.insert(linha["CODIGOUSUARIO"].AsInteger());
    objetos.insert(linha["NOMEOBJETO"].AsString());
    if (linhas.Nomeia())
      linhas.Incluir(
          Format("usuário %s, %s", linha["CODIGOUSUARIO"].AsString(), Cortado(linha["NOMEOBJETO"].AsString())));
    else
      linhas.Contar();
  }
  if (linhas.Vazio()) return;
  Nomeados codigos;
  for (const std::int64_t usuario : usuarios) codigos.Incluir(std::to_string(usuario));
  Nomeados nomes;
  for (const std::string& objeto : objetos) nomes.Incluir(Cortado(objeto));
  Avisar(
      Format("CFGUSUARIO: %s, e a configuração que %d usuário(s) tinham deles foi excluída; volta ao padrão "
             "(CODIGOUSUARIO: %s). Foram excluídas %d linha(s), de %d objeto(s) (NOMEOBJETO: %s): %s.",
             motivo, codigos.Quantidade(), codigos.Texto(), linhas.Quantidade(), nomes.Quantidade(), nomes.Texto(),
             linhas.Texto("; ")));
}

void RemoverOrdemDoHistorico(TnDMConvBase& dm, std::string_view historico, std::string_view motivo) {
  EmTransacao(dm, [&] {
    const std::string doHistorico = Format("TABELAHISTORICO = '%s'", historico);
    for (const char* tabela : {"ORDEMHISTORICO", "ORDEMHISTORICOPREDADOS"}) {
      // The lines are named before they go, so that the user can find them in a copy of the database.
      const RegistrosNomeados linhas = NomearRegistros(tabela, doHistorico);
      const std::int64_t antes = nDMSQLDataSet.PegarQtdRegistro(tabela, "*", doHistorico);
      dm.ExecutarSQL(Format("DELETE FROM %s WHERE %s", tabela, doHistorico), {neKeyViolation, neForeignKey});
      if (const std::int64_t excluidas = antes - nDMSQLDataSet.PegarQtdRegistro(tabela, "*", doHistorico);
          excluidas > 0) {
        Avisar(Format("%s: %d linha(s) da ordem do histórico %s foram excluídas%s, pois %s.", tabela, excluidas,
                      historico, linhas.Texto(), motivo));
      }
    }
  });
}

bool SemDiaNoCalendario(const Variant& valor) {
  if (valor.IsNull()) return false;
  const std::string texto = valor.AsString();
  return texto == "infinity" || texto == "-infinity";
}

TDate FimDoRegistro(const Variant& valor) {
  if (valor.IsNull() || valor.AsString() == "infinity") return SemDataFinal;
  if (valor.AsString() == "-infinity") return std::chrono::year{1} / 1 / 1;
  return valor.AsDate();
}

std::string DataEscrita(const Variant& valor) {
  if (SemDiaNoCalendario(valor)) return valor.AsString();
  // A day that the customer made a moment is written with its time of day, where it holds one: the row is found by
  // what it holds, and a notice that a release moved it shows the time that went.
  if (const auto* momento = std::get_if<TDateTime>(&valor.Held());
      momento != nullptr && TimeOf(*momento) != TTime::zero()) {
    const std::string texto = valor.AsString();
    return DateToStr(DateOf(*momento)) + texto.substr(texto.find(' '));
  }
  return DateToStr(valor.AsDate());
}

std::optional<std::string> DiaQueADataNaoGuarda(const Variant& valor) {
  if (const auto* momento = std::get_if<TDateTime>(&valor.Held()))
    return TimeOf(*momento) == TTime::zero() ? std::nullopt : std::optional(valor.AsString());
  const auto* texto = std::get_if<std::string>(&valor.Held());
  if (texto == nullptr) return std::nullopt;
  const bool emPostgreSQL = PegarTipoCon() == TTipoCon::PostgreSQL;
  if (emPostgreSQL && SemDiaNoCalendario(Variant(Trim(*texto)))) return std::nullopt;
  // PostgreSQL's cast to a date drops a time of day: a day written with its midnight (2021-07-14 00:00,
  // 2021-07-14T00:00:00.000) is kept as that day. Firebird's refuses any time. A zone it drops too, which would keep
  // the day of the place written rather than of the session's clock: such a text is named, whatever its time.
  static const std::regex escritoComoDia(R"re(^[ \t]*([0-9]{4})-([0-9]{2})-([0-9]{2})[ \t]*$)re");
  static const std::regex escritoComMeiaNoite(
      R"re(^[ \t]*([0-9]{4})-([0-9]{2})-([0-9]{2})(?:[T \t][ \t]*0{1,4}:0{1,4}(?::0{1,4}(?:\.0{0,6})?)?)?[ \t]*$)re");
  std::smatch partes;
  if (std::regex_match(*texto, partes, emPostgreSQL ? escritoComMeiaNoite : escritoComoDia)) {
    const std::chrono::year_month_day dia{std::chrono::year{std::stoi(partes[1].str())},
                                          std::chrono::month{static_cast<unsigned>(std::stoi(partes[2].str()))},
                                          std::chrono::day{static_cast<unsigned>(std::stoi(partes[3].str()))}};
    if (dia.ok() && dia.year() >= std::chrono::year{1}) return std::nullopt;
  }
  return Format("'%s'", *texto);
}

namespace {

/// The rows of `tabela` whose `campo` holds what a date would not keep as it is (`DiaQueADataNaoGuarda`), each named
/// by the columns `chave` with that value: "(1, 2, 2020-07-15) '14/07/2021'".
Nomeados DiasNaoGuardados(std::string_view tabela, std::string_view campo, std::string_view chave) {
  Nomeados linhas;
  for (const Registro& linha :
       ExecutarSQL(Format("SELECT %0:s, %1:s FROM %2:s WHERE %1:s IS NOT NULL ORDER BY %0:s", chave, campo, tabela))) {
    const auto naoGuarda = DiaQueADataNaoGuarda(linha[campo]);
    if (!naoGuarda) continue;
    std::vector<std::string> valores;
    for (const std::string& coluna : Split(chave, ',')) valores.push_back(linha[Trim(coluna)].AsString());
    linhas.Incluir(Format("(%s) %s", Join(valores, ", "), *naoGuarda));
  }
  return linhas;
}

}  // namespace

void RecusarDiasQueAComparacaoNaoLe(TnDMConvBase& dm, std::string_view tabela, std::string_view campo,
                                    std::string_view chave, std::string_view oQue, bool comHora) {
  const auto tipo = dm.TipoDoCampo(tabela, campo);
  if (!tipo) return;
  const bool texto = tipo->type == TFieldType::Varchar || tipo->type == TFieldType::Char;
  if (!texto && (tipo->type != TFieldType::Timestamp || !comHora)) return;
  if (texto && PegarTipoCon() == TTipoCon::PostgreSQL) {
    // The server refuses the comparison whatever the rows hold. Those whose text a date would read as another day,
    // or as none, are named: the customer writes them as days before the column is a date again.
    const Nomeados outros = DiasNaoGuardados(tabela, campo, chave);
    throw Exception(Format(
        "%s.%s: esta atualização compara a coluna com dias para %s, e ela, uma data da aplicação, é aqui um texto, que "
        "o PostgreSQL não compara com uma data. Devolva-lhe o tipo de data, com os seus valores, e converta "
        "novamente.%s",
        tabela, campo, oQue,
        outros.Vazio() ? std::string()
                       : Format(" %d registro(s) não a têm escrita como 2020-04-03, e seriam lidos como outro dia ou "
                                "como nenhum (%s: %s): escreva-os assim antes.",
                                outros.Quantidade(), chave, outros.Texto())));
  }
  const Nomeados linhas = DiasNaoGuardados(tabela, campo, chave);
  if (linhas.Vazio()) return;
  throw Exception(
      Format("%s: %d registro(s) têm em %s, uma data da aplicação que aqui é %s, um valor que esta atualização, ao "
             "compará-lo com dias para %s, tomaria por outro dia (%s: %s). Deixe-os à meia-noite, ou escritos como "
             "2020-04-03, e converta novamente.",
             tabela, linhas.Quantidade(), campo, texto ? "um texto" : "um momento", oQue, chave, linhas.Texto()));
}

void RecusarDatasForaDoCalendario(std::string_view tabela, std::string_view campo, std::string_view chave,
                                  std::string_view oQue) {
  // The date is named once where it is the key, or a column of it.
  const bool naChave =
      std::ranges::any_of(Split(chave, ','), [&](const std::string& coluna) { return SameText(Trim(coluna), campo); });
  const std::string colunas = naChave ? std::string(chave) : Format("%s, %s", chave, campo);
  // Written as a text, a day of the calendar is never one of these words, on any server.
  const Nomeados linhas =
      NomearLinhas(Format("SELECT %0:s FROM %1:s WHERE CAST(%2:s AS VARCHAR(24)) IN ('infinity', '-infinity') "
                          "ORDER BY %3:s",
                          colunas, tabela, campo, chave));
  if (!linhas.Vazio()) {
    throw Exception(
        Format("%s: %d registro(s) têm em %s uma data fora do calendário (infinity ou -infinity), da qual "
               "esta atualização calcula %s (%s): %s. Dê a esses registros uma data do calendário e "
               "converta novamente.",
               tabela, linhas.Quantidade(), campo, oQue, colunas, linhas.Texto()));
  }
  // The customer may have made the date a moment or a text. The day worked out of a moment with a time of day keeps
  // that time in what the release reckons, so that two moments of one day, or of one month, are taken for two; a text
  // not written as a day is read as another, or not at all. The least value shows which the column holds: a date is
  // read no further.
  const Variant menor = nDMSQLDataSet.PegarValorCampo(tabela, campo);
  if (!std::holds_alternative<TDateTime>(menor.Held()) && !std::holds_alternative<std::string>(menor.Held())) return;
  const Nomeados naoGuardados = DiasNaoGuardados(tabela, campo, chave);
  if (naoGuardados.Vazio()) return;
  throw Exception(
      Format("%s: %d registro(s) têm em %s, uma data da aplicação que aqui não é uma data, um valor do qual esta "
             "atualização, ao calcular %s, tiraria outro dia (%s: %s). Deixe-os à meia-noite, ou escritos como "
             "2020-04-03, e converta novamente.",
             tabela, naoGuardados.Quantidade(), campo, oQue, chave, naoGuardados.Texto()));
}

std::optional<std::string> TextoOndeHaNumero(TnDMConvBase& dm, std::string_view tabela, std::string_view campo,
                                             std::string_view chave) {
  const std::optional<TipoCampo> tipo = dm.TipoDoCampo(tabela, campo);
  if (!tipo || (tipo->type != TFieldType::Varchar && tipo->type != TFieldType::Char && tipo->type != TFieldType::Clob))
    return std::nullopt;
  const Nomeados linhas =
      NomearLinhas(Format("SELECT %0:s, %1:s FROM %2:s WHERE %1:s IS NOT NULL ORDER BY %0:s", chave, campo, tabela));
  return Format(
      "%s.%s é um texto (%s) no banco, onde a aplicação guarda um número, e esta atualização soma ou arredonda os seus "
      "valores; %d linha(s) têm valor nele (%s, %s): %s. Dê à coluna o tipo numérico da aplicação, com os valores "
      "escritos como números, e converta novamente.",
      tabela, campo,
      tipo->type == TFieldType::Clob
          ? std::string("texto longo")
          : Format("%s(%d)", tipo->type == TFieldType::Char ? "CHAR" : "VARCHAR", tipo->size),
      linhas.Quantidade(), chave, campo, linhas.Texto());
}

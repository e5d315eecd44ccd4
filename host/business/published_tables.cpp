#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <unordered_map>

#include "business/published_files.h"
#include "host/error.h"
#include "host/text.h"

namespace host::published {
namespace {

constexpr std::array<std::string_view, 10> mappingHeader{
    "person_code", "person_name",  "event_group_code", "event_group_name", "event_code",
    "event_name",  "account_code", "account_name",     "location_code",    "location_name"};

/// The most that a column of a file may hold: the narrowest of the columns that its values go to, in characters, and
/// for a code that goes to a small integer, its largest value.
struct Width {
  std::string_view column;
  std::size_t characters = 0;
  long maxNumber = 0;
};

struct Source {
  TabelaPublicada table;
  std::string_view file;
  std::string_view title;
  bool numericCodes = true;
  /// The whole header that the file must have; when empty, it begins with code and description.
  std::span<const std::string_view> header = {};
  std::span<const Width> widths = {};
};

// Where each table's texts go, in the release that takes them. Table 15's go both to CATSITGERADORADOENCA (1000) and,
// later, to CATSITGERADORA (200), with its application to APLICACAO.
constexpr Width to200[]{{"description", 200}};
constexpr Width to255[]{{"description", 255}};
constexpr Width to512[]{{"description", 512}};
constexpr Width to600[]{{"description", 600}};
constexpr Width to1000[]{{"description", 1000}};
constexpr Width situacaoGeradora[]{{"description", 200}, {"application", 1000}};
constexpr Width agentesNocivos[]{{"code", 10}, {"description", 500}};
constexpr Width subclassesCNAE[]{{"description", 180}};
constexpr Width situacaoAcidente[]{{"description", 100}};
constexpr Width mapping[]{{"person_name", 100}, {"event_group_name", 100}, {"event_code", 0, 32767},
                          {"event_name", 100},  {"account_name", 100},     {"location_name", 100}};

using enum TabelaPublicada;
constexpr Source sources[]{
    {ParteDoCorpoAtingida, "esocial-13-parte-do-corpo-atingida.tsv", "Tabela 13 do eSocial", true, {}, to512},
    {AgenteCausador, "esocial-14-agente-causador.tsv", "Tabela 14 do eSocial", true, {}, to255},
    {SituacaoGeradora, "esocial-15-situacao-geradora.tsv", "Tabela 15 do eSocial", true, {}, situacaoGeradora},
    {SituacaoGeradoraAcidente,
     "esocial-16-situacao-geradora-acidente.tsv",
     "Tabela 16 do eSocial",
     true,
     {},
     situacaoAcidente},
    {NaturezaDaLesao, "esocial-17-natureza-da-lesao.tsv", "Tabela 17 do eSocial", true, {}, to600},
    {MotivosDeAfastamento, "esocial-18-motivos-de-afastamento.tsv", "Tabela 18 do eSocial", true, {}, to1000},
    {AgentesNocivos, "esocial-24-agentes-nocivos.tsv", "Tabela 24 do eSocial", false, {}, agentesNocivos},
    {ProcedimentosDiagnosticos, "esocial-27-procedimentos-diagnosticos.tsv", "Tabela 27 do eSocial", true, {}, to200},
    {Treinamentos, "esocial-28-treinamentos.tsv", "Tabela 28 do eSocial", true, {}, to200},
    {UnidadesDeMedida, "esocial-unidades-de-medida.tsv", "Unidades de medida do eSocial", true, {}, to255},
    {NaturezaDeRendimentos, "reinf-01-natureza-de-rendimentos.tsv", "Tabela 01 da EFD-Reinf", true, {}, to1000},
    {SubclassesCNAE, "cnae-subclasses.tsv", "Subclasses da CNAE", false, {}, subclassesCNAE},
    {CodigosDeReceitaAM, "sped-am-codigos-de-receita.tsv", "Receitas do Amazonas", true, {}, to255},
    {IntegracaoFinanceira, "integracao-financeira.tsv", "Integração financeira", true, mappingHeader, mapping},
};

/// The characters of a UTF-8 text, as a column's width counts them.
std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(
      std::ranges::count_if(text, [](unsigned char byte) { return (byte & 0xC0) != 0x80; }));
}

struct Table {
  std::string file;
  std::vector<LinhaPublicada> rows;
  std::vector<int> lineOfRow;
  std::unordered_map<std::string, std::size_t> rowOfCode;
};

std::map<TabelaPublicada, Table> atHand;
std::set<TabelaPublicada> askedInVain;
bool stopsWhenLacking = false;

const Source& sourceOf(TabelaPublicada table) { return *std::ranges::find(sources, table, &Source::table); }

const Table& ask(TabelaPublicada table) {
  static const Table none;
  if (const auto found = atHand.find(table); found != atHand.end()) return found->second;
  askedInVain.insert(table);
  return none;
}

/// "0111-3/01", "0111301" and 111301 are one code.
std::string bareCode(std::string code) {
  std::erase_if(code, [](unsigned char c) { return std::isalnum(c) == 0; });
  return code.erase(0, code.find_first_not_of('0'));
}

bool isNumber(std::string_view code) {
  return code.size() <= 9 && code.find_first_not_of("0123456789") == std::string_view::npos;
}

bool isUtf8Text(std::string_view text) {
  int pending = 0;
  for (unsigned char byte : text) {
    const bool continues = (byte & 0xC0) == 0x80;
    if (continues != (pending > 0) || byte == 0 || byte == 0xC0 || byte == 0xC1 || byte > 0xF4) return false;
    pending = continues ? pending - 1 : (byte >= 0xC0) + (byte >= 0xE0) + (byte >= 0xF0);
  }
  return pending == 0;
}

/// A field that a spreadsheet saved in quotes, because it holds one, comes out of them: "Conta ""A""" is Conta "A". A
/// quote that does not wrap the whole field in that way is part of the text.
std::string unquoted(std::string field) {
  if (field.size() < 2 || !field.starts_with('"') || !field.ends_with('"')) return field;
  std::string text;
  for (std::size_t i = 1; i + 1 < field.size(); ++i) {
    if (field[i] == '"' && (i + 2 == field.size() || field[++i] != '"')) return field;
    text += field[i];
  }
  return text;
}

Table read(const std::filesystem::path& path, const Source& source) {
  std::ifstream file(path);
  if (!file || !std::filesystem::is_regular_file(path)) throw Exception(Format("cannot read %s", path.string()));

  Table table;
  std::vector<std::string> header;
  std::map<std::vector<std::string>, int> lineOfKey;
  std::unordered_map<std::string, std::vector<std::size_t>> linesOfCode;  ///< The rows of each code so far.
  int number = 0;
  const auto require = [&](bool sound, std::string_view fault) {
    if (!sound) throw Exception(Format("%s, line %d: %s", path.string(), std::max(number, 1), fault));
  };
  for (std::string line; std::getline(file, line);) {
    // Spreadsheets save with a byte order mark and with carriage returns.
    if (++number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    if (line.ends_with('\r')) line.pop_back();
    if (line.empty()) continue;
    require(isUtf8Text(line), "the text is not UTF-8");

    std::vector<std::string> fields = Split(line, '\t');
    if (header.empty()) {
      header = fields;
      if (source.header.empty()) {
        require(header.size() >= 2 && header[0] == "code" && header[1] == "description",
                "the header must begin with the columns code and description, separated by a tab");
      } else {
        require(std::ranges::equal(header, source.header),
                Format("the header must be the columns %s, separated by tabs",
                       Join(std::vector<std::string>(source.header.begin(), source.header.end()), ", ")));
      }
      continue;
    }
    require(fields.size() == header.size(), Format("expected %d columns, found %d", header.size(), fields.size()));
    std::vector<std::string> key;
    for (std::size_t column = 0; column < fields.size(); ++column) {
      fields[column] = Trim(fields[column]);
      if (!source.header.empty()) fields[column] = Trim(unquoted(std::move(fields[column])));
      // The other columns of a published table may be blank; those of a list of the customer's may not.
      require(!fields[column].empty() || (column >= 2 && source.header.empty()),
              Format("the %s is empty", header[column]));
      const bool isCode = header[column] == "code" || header[column].ends_with("_code");
      require(!source.numericCodes || !isCode || isNumber(fields[column]),
              Format("the %s is not a number of up to nine digits", header[column]));
      if (isCode) key.push_back(bareCode(fields[column]));
    }
    // A list of the customer's has one row for each set of codes: a second one would be lost without a word.
    if (!source.header.empty()) {
      const auto [first, isNew] = lineOfKey.try_emplace(key, number);
      require(isNew, Format("the codes of this row are those of line %d", first->second));
    }
    for (const Width& width : source.widths) {
      const auto column = std::ranges::find(header, width.column);
      if (column == header.end()) continue;
      const std::string& value = fields[static_cast<std::size_t>(column - header.begin())];
      require(width.characters == 0 || characters(value) <= width.characters,
              Format("the %s has %d characters, and the column it goes to takes %d", width.column,
                     static_cast<int>(characters(value)), static_cast<int>(width.characters)));
      require(width.maxNumber == 0 || std::stol(value) <= width.maxNumber,
              Format("the %s is above %d", width.column, width.maxNumber));
    }
    LinhaPublicada row{fields[0], fields[1]};
    if (header.size() > 2 && header[2] == "application") row.application = fields[2];
    row.fields = std::move(fields);
    // A code comes again for each period of validity that the table gives it, and its last line is the text of now.
    // Given again for the same period with another text, one of the two texts would be lost without a word.
    for (const std::size_t given :
         source.header.empty() ? linesOfCode[bareCode(row.code)] : std::vector<std::size_t>{}) {
      const auto& earlier = table.rows[given].fields;
      bool samePeriod = true;
      bool sameTexts = true;
      for (std::size_t column = 1; column < header.size(); ++column) {
        const bool text = header[column] == "description" || header[column] == "application";
        (text ? sameTexts : samePeriod) &= earlier[column] == row.fields[column];
      }
      require(!samePeriod || sameTexts,
              Format("the code %s is given with other texts at line %d", row.code, table.lineOfRow[given]));
    }
    linesOfCode[bareCode(row.code)].push_back(table.rows.size());
    table.rowOfCode[bareCode(row.code)] = table.rows.size();
    table.rows.push_back(std::move(row));
    table.lineOfRow.push_back(number);
  }
  require(!file.bad(), "the file cannot be read to its end");
  require(!table.rows.empty(), "the table has no rows");
  table.file = path.string();
  return table;
}

}  // namespace

std::string_view fileName(TabelaPublicada table) { return sourceOf(table).file; }

void load(const std::filesystem::path& folder) {
  if (!std::filesystem::is_directory(folder)) throw Exception(Format("%s is not a folder", folder.string()));
  std::map<TabelaPublicada, Table> tables;
  for (const Source& source : sources) {
    const std::filesystem::path path = folder / source.file;
    if (std::filesystem::exists(path)) tables[source.table] = read(path, source);
  }
  unload();
  atHand = std::move(tables);
}

void unload() {
  atHand.clear();
  askedInVain.clear();
}

void lackingStops(bool stops) { stopsWhenLacking = stops; }

/// Whether the statement holds the number as a value of its own, not as a part of another number or of a name.
bool quotesNumber(std::string_view sql, std::string_view number) {
  const auto apart = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '.'; };
  for (std::size_t at = sql.find(number); at != std::string_view::npos; at = sql.find(number, at + 1)) {
    if ((at == 0 || apart(sql[at - 1])) && (at + number.size() == sql.size() || apart(sql[at + number.size()])))
      return true;
  }
  return false;
}

std::string originOf(std::string_view sql) {
  // The row whose values the statement holds the most of. Rows often share a text, such as a group's name, so a row is
  // weighed by all its values; a number says too little on its own and only tells apart rows that share their texts.
  std::string origin;
  std::pair<std::size_t, std::size_t> best{0, 0};
  for (const auto& [kind, table] : atHand) {
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
      std::pair<std::size_t, std::size_t> weight{0, 0};
      for (const std::string& text : table.rows[i].fields) {
        if (isNumber(text)) {
          weight.second += quotesNumber(sql, text) ? 1 : 0;
        } else if (sql.find("'" + StringReplace(text, "'", "''") + "'") != std::string_view::npos) {
          weight.first += text.size() + 2;
        }
      }
      if (weight.first == 0 || weight <= best) continue;
      best = weight;
      origin = Format("%s, line %d", table.file, table.lineOfRow[i]);
    }
  }
  return origin;
}

std::vector<std::string> lacking() {
  std::vector<std::string> files;
  for (TabelaPublicada table : askedInVain) files.emplace_back(fileName(table));
  return files;
}

}  // namespace host::published

std::span<const LinhaPublicada> LinhasPublicadas(TabelaPublicada table) {
  const auto& rows = host::published::ask(table).rows;
  if (rows.empty() && host::published::stopsWhenLacking) {
    throw Exception(
        Format("the list that comes whole from the table %s cannot be made without it: give the folder that has it "
               "with --tables, or --without-tables to leave such lists empty",
               host::published::fileName(table)));
  }
  return rows;
}

std::span<const LinhaPublicada> LinhasSeHouver(TabelaPublicada table) { return host::published::ask(table).rows; }

std::optional<std::string> TextoPublicado(TabelaPublicada table, const Variant& code) {
  const auto& published = host::published::ask(table);
  const auto found = published.rowOfCode.find(host::published::bareCode(code.AsString()));
  if (found == published.rowOfCode.end()) return std::nullopt;
  return published.rows[found->second].description;
}

std::string TextoOuRotulo(TabelaPublicada table, const Variant& code) {
  return TextoPublicado(table, code).value_or(Format("%s, código %s", host::published::sourceOf(table).title, code));
}

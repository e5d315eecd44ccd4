#pragma once

#include <string>
#include <string_view>

class ISqlEmComum {
 public:
  ISqlEmComum& Tabela(std::string_view table) {
    table_ = table;
    return *this;
  }
  ISqlEmComum& AliasDestino(std::string_view alias) {
    alias_ = alias;
    return *this;
  }
  ISqlEmComum& Campos(std::string_view fields) {
    fields_ = fields;
    return *this;
  }
  ISqlEmComum& Origem(std::string_view select) {
    select_ = select;
    return *this;
  }

 private:
  friend class TMergeUpsert;
  std::string table_, alias_, fields_, select_;
};

class ISqlMerge {
 public:
  ISqlMerge& AliasOrigem(std::string_view alias) {
    alias_ = alias;
    return *this;
  }
  /// What makes a source row one that the target has already, in terms of the two aliases.
  ISqlMerge& Condicao(std::string_view condition) {
    condition_ = condition;
    return *this;
  }
  /// For each target field a constant, or a column of the source under its alias.
  ISqlMerge& Valores(std::string_view values) {
    values_ = values;
    return *this;
  }

 private:
  friend class TMergeUpsert;
  std::string alias_, condition_, values_;
};

class ISqlUpsert {
 public:
  /// The source must give them under the same names.
  ISqlUpsert& Chaves(std::string_view fields) {
    keys_ = fields;
    return *this;
  }

 private:
  friend class TMergeUpsert;
  std::string keys_;
};

/// Builds one statement that adds to a table the rows of a select that it lacks. A row that is there is never
/// changed, and of several source rows with one key only the one with the least values goes in.
class TMergeUpsert {
 public:
  ISqlEmComum& getComum() { return common_; }
  ISqlMerge& getMerge() { return merge_; }
  ISqlUpsert& getUpsert() { return upsert_; }

  std::string toSQL() const;

 private:
  ISqlEmComum common_;
  ISqlMerge merge_;
  ISqlUpsert upsert_;
};

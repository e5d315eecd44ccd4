#pragma once

#include "baseline/baseline.h"

namespace host::baseline {

using Area = void(Description& db);

Area accounting;  ///< Chart of accounts, entries, ECF, assets, bank reconciliation.
Area davo;        ///< The DAVO module, surveys, integrations and e-documents.
Area employees;   ///< Persons, contracts and their histories, pre-admission, the view FUNCIONARIO.
Area esocial;     ///< eSocial and EFD-Reinf: code tables, transactions, event data and returns.
Area fiscal;      ///< Fiscal settings, invoices and entries, products, SPED, federal and state assessments.
Area history;     ///< The triggers that record changes.
Area iss;         ///< Municipal service tax and service invoices.
Area jobs;        ///< The job scheduler.
Area operations;  ///< Fiscal operations, their groups, adjustment rows and annexes; taxes and tax groups.
Area payroll;     ///< Pay items, periods and calculations, vacations, unions, benefits, third parties.
Area registers;   ///< Companies, establishments, persons, partners, places, banks, users and system options.
Area safety;      ///< Occupational health and safety.

namespace sample {
Area accounting, davo, employees, esocial, fiscal, iss, jobs, operations, payroll, registers, safety;
}  // namespace sample

}  // namespace host::baseline

#pragma once
// The table engine, on SQLite. One table is one file <TABLE>.DAT in a
// folder; "MEMORY" is one in-memory database shared by the whole process.
//
//   // create
//   tables::TableDef def;
//   def.fields << tables::makeField("IDUNICO", tables::FieldType::AutoInc)
//              << tables::makeField("TITOLO", tables::FieldType::String, 200);
//   def.indexes << tables::makeIndex("", "IDUNICO", tables::IndexPrimary | tables::IndexUnique);
//   tables::createTable(folder, "ELENCO", def, &error);
//
//   // use (see Table.h)
//   tables::Table t;
//   t.setDatabaseName(folder);
//   t.setTableName("ELENCO");
//   t.open(&error);
//   t.append(); t.fieldByName("TITOLO").setString("Primo"); t.post(&error);
//   if (t.locate({"TITOLO"}, {"primo"}, tables::LocateCaseInsensitive)) ...
//
//   // query into memory (see Sql.h), maintenance (see Maintenance.h)
//
// Names of tables and fields come from the program's constants or from a
// table's own definitions; values reach SQL only as bound parameters.

#include "Database.h"
#include "Field.h"
#include "FieldDefs.h"
#include "FileLock.h"
#include "Maintenance.h"
#include "Sql.h"
#include "Table.h"

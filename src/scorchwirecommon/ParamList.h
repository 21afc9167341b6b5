#pragma once
#include "ParamIds.h"

#include <string>
#include <vector>

// How a parameter's value is shown: as a number, or as one entry of a list.
enum class ParameterType {
   Continuous,
   List,
};

// The descriptive record of one parameter: how the host lists it (name, module, default, hidden) and
// the rules between a value and its display text. Values live in the engine.
class Param {
public:
   void setType(ParameterType newType) { type = newType; }
   // Appends a list entry; the parameter becomes a list parameter.
   void addString(std::string text);
   // Continuous: "%.3f" of the value. List: the entry the value selects, "err" when it selects none.
   std::string getDisplay(float value) const;
   // The value a typed text stands for, false when it stands for none. A list entry's name (any
   // letter case) gives that entry's value; a number from 0 to 1 gives itself, or for a list the
   // value of the entry it selects, so that the text shown for the result is the one typed.
   bool valueOfText(const std::string& text, double& value) const;

   std::string name = "Default";
   std::string module; // the host's group for the parameter
   std::string label;
   double defaultValue = 0.0;
   // Kept out of the host's lists and automation; still saved, loaded and reported.
   bool hidden = false;
   ParameterType type = ParameterType::Continuous;
   int numValues = 0;
   std::vector<std::string> items;

private:
   // The list entry a value selects, as the engine rounds it (roundf of value * (numValues - 1)), or
   // -1 when it selects none.
   int entryOf(float value) const;
   // The value that selects exactly entry i: i / (numValues - 1).
   double valueOfEntry(int entry) const;
};

// The seventeen parameter records, built once and read-only afterwards (safe to read from any thread).
class ParamList {
public:
   ParamList();
   // The record of a parameter id, or null for an index that is not one.
   const Param* getParameter(int index) const;

private:
   Param params[kParamCount];
};

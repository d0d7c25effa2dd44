#pragma once
// The categories of the math scene, the modes of the sums controller and the two groups of a round.
#include <string>

/// The category buttons of the math scene. SELECT is counting, which its own controller opens.
enum class CategoryType { ADD = 0, SUB = 1, COMPARE = 2, SELECT = 3 };

/// The mode of the sums controller, taken from the CategoryType value.
enum class MathOperator { ADD = 0, SUB = 1, COM = 2 };

/// The group a picture belongs to.
enum class QuestionType { LHS = 0, RHS = 1 };

/// The category's name in lower case ("add", "sub", "compare", "select"): the analytics label.
std::string CategoryLabel(CategoryType type);

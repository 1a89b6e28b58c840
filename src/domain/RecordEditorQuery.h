#pragma once

#include <QString>

// The statement the record editor of a table reads its rows with: the five
// question kinds, 类型, 学校, 班级, 教师 and 学生. An empty text for any other
// table, which has no editor.
QString RecordEditorQuery(const QString& table);

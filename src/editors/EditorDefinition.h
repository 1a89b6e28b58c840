#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What makes one record editor differ from the others: its table, caption,
// size, query, fields, combo boxes and behaviour. The ten editors are rows
// of one table (EditorDefinitions) read by the one window class, BoundEditor.
struct EditorDefinition
{
    // How a box of txtFields behaves.
    enum FieldFlag {
        Plain = 0,
        MultiLine = 1, // several lines with a vertical scroll bar
        Disabled = 2, // the key column: shown, never typed
        CaptionDisabled = 4, // its caption is shown disabled too
        Password = 8, // never shows the stored value; what is typed is stored as its hash
        ExamNumber = 16, // the 考号 whose length is checked on leaving any box
    };

    // One box of txtFields, with its caption in lblLabels.
    struct Field
    {
        QString caption;
        QString column;
        int flags = Plain;
        // The unbound combo box that lies over this box and is kept in step
        // with it (school and class of teachers and students); empty for none.
        QString coveringCombo = {};
    };

    // How a combo box of a row of its own below the fields reaches its column.
    enum class ComboLink {
        Bound, // through the record-set binding, like a text box
        ByCode, // the window moves the value between record and combo itself
    };

    struct Combo
    {
        QString name;
        QString caption;
        QString column;
        ComboLink link;
        // A fixed list; combos named comSection, comSchool and comClass are
        // filled by the common set-up instead.
        QStringList items = {};
    };

    struct Behaviour
    {
        bool sizable; // sizable border, else a fixed dialog border
        QString gridName; // GD or grdDataGrid
        bool gridStretched; // the grid follows the window's size
        bool deleteAsks; // Delete asks ConfirmDelete first
        bool refreshDetaches; // Refresh detaches the grid around the requery
        bool keyboard; // key preview navigation
        bool pictures; // the navigation buttons carry their pictures
        bool setUpAgainOnAdd; // Add runs the common set-up again
    };

    QString table;
    QString caption;
    int widthTwips; // outer size
    int heightTwips;
    QString query;
    QList<Field> fields;
    QList<Combo> combos;
    Behaviour behaviour;
};

// The ten editors.
const QList<EditorDefinition>& EditorDefinitions();
// The editor of a table, or nullptr for a table without one.
const EditorDefinition* FindEditorDefinition(const QString& table);

// Definition strings as the tweak-bar layer reads them, and the settings they carry onto a bar's
// record: the key tables, ignored keys and refused values.
#include "plugins/anttweakbar/tw_layer/tw_definition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/anttweakbar/tw_layer/tw_bar.h"
#include "tests/core/base/log_capture.h"

namespace tw_definition_test {

// "target:key=value,key=value;target:..." for comparing a parse at a glance.
std::string flattened(const std::vector<TwTargetSettings>& groups)
{
    std::string out;
    for (const TwTargetSettings& group : groups) {
        out += group.target + ":";
        // The comma goes before every setting but the first, and the semicolon closes each group
        // even without settings, so "bar" alone comes out as "bar:;" and blank text as an empty
        // string.
        for (size_t i = 0; i < group.settings.size(); ++i)
            out += (i ? "," : "") + group.settings[i].key + "=" + group.settings[i].value;
        out += ";";
    }
    return out;
}

// The parsed field is in the form flattened() writes, so one string comparison covers targets,
// keys, values and their order.
struct ParseCase {
    const char* text;
    const char* parsed;
};

// A word with no equals sign after it opens a new target: in the bar/speed row, min and max go to
// bar/speed, then bar/gain starts a second group that takes step. Spaces around the equals sign do
// not change this, as the size row shows.
const ParseCase GOOD_DEFINITIONS[] = {
    {" GLOBAL help='Zorvane tweak bar.' ", "GLOBAL:help=Zorvane tweak bar.;"},
    {"bar label=Light position='10 20'", "bar:label=Light,position=10 20;"},
    {"bar   size = '60 40'  color=\"255 0 0\"", "bar:size=60 40,color=255 0 0;"},
    // A name with a space, quoted; a quote doubled inside a quoted value.
    {"'my bar' label='it''s'", "my bar:label=it's;"},
    {"bar label=`say \"hi\"`", "bar:label=say \"hi\";"},
    {"bar/speed min=0 max=10 bar/gain step=0.5", "bar/speed:min=0,max=10;bar/gain:step=0.5;"},
    {"bar", "bar:;"},
    {"   ", ""},
};

TEST(TwDefinitionParse, TargetsWithTheirKeysAndQuotedValues)
{
    for (const ParseCase& c : GOOD_DEFINITIONS) {
        // Fresh outputs for each case, so groups or an error from one definition cannot show up in
        // the next.
        std::vector<TwTargetSettings> groups;
        std::string error;
        EXPECT_TRUE(TwDefinition::parse_targets(c.text, groups, error)) << c.text << ": " << error;
        EXPECT_EQ(flattened(groups), c.parsed) << c.text;
    }
}

TEST(TwDefinitionParse, MalformedDefinitionsAreRefusedWithTheirReason)
{
    // In order: a quote that is never closed, a key before any target, a key without a value, and
    // an equals sign without a key.
    const char* const BAD[] = {"bar label='open", "label=x", "bar label=", "bar =x"};
    for (const char* text : BAD) {
        std::vector<TwTargetSettings> groups;
        std::string error;
        EXPECT_FALSE(TwDefinition::parse_targets(text, groups, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // parse_settings reads settings alone, with no targets. A bare word, which would open a new
    // target in parse_targets, is therefore an error here.
    std::vector<TwSetting> settings;
    std::string error;
    EXPECT_FALSE(TwDefinition::parse_settings("min=0 stray", settings, error));
}

TEST(TwDefinitionParse, AnyTextQuotedReadsBackAsWritten)
{
    // Longer than any buffer of the old formatting, with every quote kind and the separators.
    const std::string texts[] = {"it's", "'", "say \"hi\" `now`", "a = b", std::string(2000, 'x')};
    for (const std::string& text : texts) {
        std::vector<TwSetting> settings;
        std::string error;
        ASSERT_TRUE(TwDefinition::parse_settings("label=" + TwDefinition::quoted(text), settings,
                                                 error))
            << text << ": " << error;
        // A single setting shows that the quotes held: the equals sign in "a = b" did not start a
        // second one. It also guards the index on the next line.
        ASSERT_EQ(settings.size(), 1u);
        EXPECT_EQ(settings[0].value, text);
    }
}

TEST(TwBarKeys, BarSettingsLandOnTheRecord)
{
    TwBar bar("b", 1);
    // The settings are built by hand rather than parsed, so a failure here points at apply and not
    // at the parser.
    std::vector<TwSetting> settings = {{"label", "Light"},    {"help", "h"},
                                       {"position", "10 20"}, {"size", "60 40"},
                                       {"color", "255 0 7"},  {"visible", "false"},
                                       {"iconified", "true"}};
    ASSERT_TRUE(bar.apply(settings));
    EXPECT_EQ(bar.shown_label(), "Light");
    EXPECT_EQ(bar.help, "h");
    EXPECT_TRUE(bar.has_position);
    EXPECT_EQ(bar.x, 10);
    EXPECT_EQ(bar.y, 20);
    EXPECT_EQ(bar.width, 60);
    EXPECT_EQ(bar.height, 40);
    // The third component is the one checked, and 7 differs from the other two, so a swapped or
    // repeated component would show.
    EXPECT_EQ(bar.color[2], 7);
    EXPECT_FALSE(bar.visible);
    EXPECT_TRUE(bar.iconified);
}

TEST(TwBarKeys, VariableSettingsLandOnTheRow)
{
    TwBar bar("b", 1);
    bar.rows.emplace_back();
    TwRow& row = bar.rows.back();
    // This overload writes to the row it is given. The same key can mean different things by
    // overload: label here names the row, not the bar.
    ASSERT_TRUE(bar.apply(row, {{"label", "Speed"}, {"help", "h"}, {"min", "-1.5"}, {"max", "2"},
                                {"step", "0.25"}, {"precision", "2"}, {"readonly", "true"}}));
    EXPECT_EQ(row.shown_label(), "Speed");
    EXPECT_TRUE(row.has_min && row.has_max);
    EXPECT_DOUBLE_EQ(row.min, -1.5);
    EXPECT_DOUBLE_EQ(row.max, 2.0);
    EXPECT_DOUBLE_EQ(row.step, 0.25);
    EXPECT_EQ(row.precision, 2);
    EXPECT_TRUE(row.readonly);
}

TEST(TwBarKeys, UnknownKeysAreIgnoredWithOneDebugLineAndBadValuesRefused)
{
    LogCapture log;
    TwBar bar("b", 1);
    // An unknown key still returns true, so a definition that carries one is not refused because
    // of it.
    EXPECT_TRUE(bar.apply({{"fontsize", "3"}}));
    EXPECT_EQ(log.count("tweak bar 'b': key 'fontsize' ignored"), 1u);

    // Among the refusals: a position needs exactly two numbers, so one or three fail; a width of 0
    // fails; a color component of 256 is past the top of its range; and "maybe" is no boolean.
    const TwSetting BAD_BAR_VALUES[] = {
        {"position", "10"}, {"position", "1 2 3"}, {"size", "0 10"},   {"color", "256 0 0"},
        {"color", "a b c"}, {"visible", "maybe"},  {"iconified", ""},
    };
    for (const TwSetting& bad : BAD_BAR_VALUES) {
        // A new bar for each case keeps its has_ flags free of earlier ones. They must still be
        // false after the refusal, so "256 0 0" may not leave a bar marked as having a color.
        TwBar fresh("b", 1);
        EXPECT_FALSE(fresh.apply({bad})) << bad.key << "=" << bad.value;
        EXPECT_FALSE(fresh.has_position || fresh.has_size || fresh.has_color) << bad.key;
    }
    // "inf" reads as a number in the C library but is refused as a bound, a step may not be
    // negative, and a precision of 13 is too large where 2 was accepted above.
    const TwSetting BAD_ROW_VALUES[] = {
        {"min", "x"}, {"max", "inf"}, {"step", "-1"}, {"precision", "13"}, {"readonly", "2"},
    };
    for (const TwSetting& bad : BAD_ROW_VALUES) {
        // This row is never added to bar.rows, so apply has to judge the value without finding the
        // row in the bar.
        TwRow row;
        EXPECT_FALSE(bar.apply(row, {bad})) << bad.key << "=" << bad.value;
    }
}

}  // namespace tw_definition_test

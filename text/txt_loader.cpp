// The template component "Txt".
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/res/assets.h"
#include "platform/res/template_fields.h"
#include "text/txt.h"

namespace {

void loadTxt(platform::Node& node, const nlohmann::json& j, const platform::TemplateContext& ctx) {
    if (!node.isUI()) platform::ComponentLoaders::fail(ctx, "Txt: needs a UI node (give the node a \"rect\")");
    platform::TemplateFields f(j, ctx, "Txt");
    // The setters below only mark the layout dirty, so their order is free and no layout is made
    // from half the fields.
    auto* t = node.addComponent<Txt>();
    const std::string font = f.string("font");
    if (!font.empty()) {
        auto asset = ctx.font(font);
        t->fntAsset(asset->fnt);
        t->sprite(asset->sprite);
    }
    t->text(f.string("text"));
    // 0 lets the first layout take the font's own size.
    t->fontSize(f.integer("fontSize", 0));
    t->spacing(f.integer("spacing", 0));
    t->lineSpacing(f.integer("lineSpacing", 0));
    if (const nlohmann::json* a = f.get("alignment")) {
        // A name's place in this list is its number, which Txt::cal splits into row and column:
        // "lowerLeft" is 6, row 2 and column 0.
        static const char* const names[9] = {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
                                             "middleRight", "lowerLeft", "lowerCenter", "lowerRight"};
        // Stays -1 for an unknown name, a number out of range or a value of another type, so one
        // test covers them all.
        int value = -1;
        if (a->is_number_integer() && a->get<int64_t>() >= 0 && a->get<int64_t>() <= 8) value = a->get<int>();
        // The type is tested in the loop condition because get_ref throws on anything but a
        // string.
        for (int i = 0; i < 9 && a->is_string(); ++i)
            if (a->get_ref<const std::string&>() == names[i]) value = i;
        if (value < 0) f.fail("alignment", "expected 0 to 8 or upperLeft ... lowerRight");
        t->alignment(value);
    }
    t->autoWrap(f.boolean("autoWrap", false));
    t->autoSize(f.boolean("autoSize", false));
    t->color = f.color("color", t->color);
    t->raycastTarget = f.boolean("raycastTarget", false);
    if (const nlohmann::json* m = f.get("material")) t->material = ctx.material(*m);
    f.finish();
}

}  // namespace

void Txt::registerLoader() {
    // Repeated calls, from several threads too, add the loader once.
    static std::once_flag once;
    std::call_once(once, [] { platform::ComponentLoaders::add("Txt", loadTxt); });
}

#pragma once
// The system configuration: every setting of DatasManager with its type and
// built-in default, in declaration order. Each line is X(type, name, default...).
// The advert unit identifiers and share picture links are deployment settings:
// a build replaces them through its deployment file (see data/CMakeLists.txt).
// Lists and share presets are shared by every reader; nobody changes them.
#define SG_CONFIG_SETTINGS(X) \
    X(std::string, 系统配置版本, "20211026115130") \
    X(int32_t, 初始金币, 88) \
    X(int32_t, 初始积分, 0) \
    X(int32_t, 打中一次掉血, 10) \
    X(int32_t, 炸弹伤害, 10) \
    X(std::vector<int32_t>, 打中僵尸多少次掉一个道具, 10, 25) \
    X(std::vector<int32_t>, 葫芦得金币, 10, 15) \
    X(int32_t, 震动需求获得金币数, 40) \
    X(int32_t, 墙时间, 15) \
    X(std::vector<float>, 重力加速度, 0.f, -20.f, 0.f) \
    X(int32_t, 飞入道具间隔, 10) \
    X(int32_t, 胜利宝箱倍数, 3) \
    X(std::vector<int32_t>, 胜利视频倍数, 3, 5, 4, 2, 2, 3, 2, 4, 2, 2, 2, 5, 2, 3, 2, 3, 2, 5, 2, 2, 2, 4, 2, 3, 2, 2, 5, 2, 2, 3, 4, 2, 2, 2, 5, 2, 3, 2, 4) \
    X(int32_t, 多少关之前不出连点宝箱, 3) \
    X(int32_t, 宝箱奖励金币数, 1000) \
    X(std::vector<int32_t>, 积分抽奖范围, 100, 150, 200, 250) \
    X(std::string, 客服签到领奖励货币, "金币") \
    X(int32_t, 客服签到领奖励货币数量, 500) \
    X(std::string, 试玩奖励货币, "金币") \
    X(int32_t, 试玩奖励货币数量, 500) \
    X(std::string, 好友助力奖励货币, "金币") \
    X(std::string, 好友助力奖励货币名称, "金币") \
    X(int32_t, 每邀请一位好友送出奖励数, 50) \
    X(int32_t, 每成功邀请一位好友获得奖励数, 99) \
    X(int32_t, 每天被邀请次数上限, 10) \
    X(std::vector<int32_t>, 系统每天随机指派好友送温暖, 0) \
    X(std::vector<std::shared_ptr<Share>>, 分享们b, Share::make(1.f, "三国名将齐聚推币台，快来一起推金币！", std::nullopt, "https://cdn.example.com/sanguo-dozer/share/1.png", "id=1")) \
    X(std::shared_ptr<Share>, 邀请好友分享, Share::make(0.f, "好友邀你一起玩三国推币机，招募名将领金币！", std::nullopt, "https://cdn.example.com/sanguo-dozer/share/invite.png", "openId=${openId}")) \
    X(std::optional<std::vector<std::shared_ptr<Share>>>, 分享们a) \
    X(std::shared_ptr<Share>, 抖音分享) \
    X(std::string, 好友留言们, "一起来推金币吧！\n今天手气真不错！\n我刚招募了关羽！\n你的宝石集满了吗？\n快来帮我助力！\n推下一个大宝箱！\n吕布好难打呀！\n签到别忘了哦！\n我的战斗力又涨了！\n炸弹炸得真过瘾！\n再来一局！\n明天继续推！") \
    X(bool, 分享关, false) \
    X(std::vector<int32_t>, 分享白名单, 12345) \
    X(int32_t, 分享必须N秒以上, 3) \
    X(int32_t, 分享成功概率, 50) \
    X(std::string, 分享失败提示CN, "请分享到好友或群！") \
    X(std::string, 分享失败提示EN, "Fetch failed. Please try again.") \
    X(int32_t, 视频获取失败走分享次数上限, 0) \
    X(std::vector<int32_t>, 视频1分享0, 1, 1, 1, 1, 1, 1) \
    X(bool, 弹窗活动, false) \
    X(std::string, 弹窗活动大图, "activity_popup.png") \
    X(int32_t, 弹窗活动奖励1, 501) \
    X(int32_t, 弹窗活动奖励2, 10) \
    X(std::string, 弹窗活动开始时间, "2021-02-10 00:00:00") \
    X(int32_t, 弹窗活动持续天数, 7) \
    X(std::string, 弹窗活动按钮, "activity_button.png") \
    X(std::string, 弹窗活动未开始, "发奖时间定在春节，不要着急。") \
    X(std::string, 弹窗活动已领取, "今日份已领取，每晚24点后可再次领取！") \
    X(std::string, 弹窗活动已结束, "活动已结束，请明年再来！") \
    X(bool, 节日活动, true) \
    X(std::string, 节日活动节点, "天枢 贪狼星君 1 88\n天璇 巨门星君 2 128\n天玑 禄存星君 3 168\n天权 文曲星君 4 188\n玉衡 廉贞星君 5 228\n开阳 武曲星君 6 288\n摇光 破军星君 7 388") \
    X(std::string, 节日活动开始时间, "2021-02-12 00:00:00") \
    X(int32_t, 节日活动持续天数, 7) \
    X(std::string, 节日活动文案, "七星下凡，福运临门！\n活动期间每天登录即可点亮一颗星。\n点亮的星越多，奖励越丰厚。\n已点亮：${stars}\n祝您新春大吉，推币顺利！") \
    X(std::string, 节日活动按钮, "festival_button.png") \
    X(std::string, 节日活动标题, "festival_title.png") \
    X(std::string, 节日活动未开始, "七星下凡的日子定在春节，不要着急。") \
    X(std::string, 节日活动已结束, "活动已结束，请明年再来！") \
    X(bool, 红包, true) \
    X(int32_t, 七日红包持续天数, 7) \
    X(std::vector<int32_t>, 七日红包冷却时间, 0, 2, 3, 3) \
    X(std::vector<float>, 七日红包金额, 0.01f, 0.01f, 0.01f, 0.01f) \
    X(std::vector<float>, 七日红包最高可得, 5.f, 8.f, 10.f, 20.f) \
    X(std::string, 七日红包已结束, "活动已结束！") \
    X(std::string, 胜利宝箱标题, "勇敢的少年，奖励你一个宝箱！") \
    X(float, 胜利宝箱系数1, 0.3f) \
    X(float, 胜利宝箱系数2, 0.8f) \
    X(float, 胜利宝箱系数3, 1.f) \
    X(float, 胜利宝箱系数4, 0.001f) \
    X(float, 胜利宝箱延时1, 0.f) \
    X(float, 胜利宝箱延时2, 0.6f) \
    X(std::string, 进入主界面宝箱标题, "捡到了什么，快打开看看！") \
    X(int32_t, 显示进主界面宝箱间隔, 150) \
    X(bool, 使用评分机制, false) \
    X(float, 总分, 150.f) \
    X(float, 每分钟减分, 10.f) \
    X(float, 启动游戏得分, 50.f) \
    X(float, 每看一次视频得分, 150.f) \
    X(float, 每分享一次得分, 100.f) \
    X(float, 优质用户, 900.f) \
    X(float, 普通用户, 10.f) \
    X(int32_t, 看视频恢复间隔, 180) \
    X(int32_t, 看视频上限, 0) \
    X(int32_t, 看视频CD, 0) \
    X(int32_t, 每天看视频n次后开始CD, 3) \
    X(bool, 看视频CD独立, true) \
    X(int32_t, 每天看视频n次后开始出视频点击提示, 5) \
    X(std::string, 视频点击提示, "看广告时点击广告，有助于获取更多广告！") \
    X(std::string, 视频已用尽CN, "暂无广告。播放广告时点击链接有助于提升次数哦！") \
    X(std::string, 视频已用尽EN, "Fetch failed. Please try again.") \
    X(std::string, 视频已用尽2CN, "暂无广告。播放广告时点击链接有助于提升次数哦！") \
    X(std::string, 视频已用尽2EN, "Fetch failed. Please try again.") \
    X(std::string, gameHints, "按住屏幕发射金币，松开就停。\n金币推下平台会回到钱袋。\n宝箱推下即可获得积分。\n集满宝石可以开启积分抽奖。\n鼓满了就敲鼓，底板会倾斜。\n如意能升起城墙守住推台。\n炸弹会炸伤转台上的每位敌将。\n令牌会再掉落两件宝物。\n招募武将可以提升战斗力。\n每天签到领取金币，第七天最丰厚。") \
    X(std::string, 更新提示CN, "更新内容：\n1. 新增武将图鉴与招募。\n2. 优化推币手感与音效。") \
    X(std::string, 更新提示EN, "Updates!") \
    X(std::vector<std::string>, EN, "^en") \
    X(std::vector<std::string>, CN, "^zh") \
    X(std::vector<std::string>, JP, "^ja", "^jp") \
    X(std::string, 显示推荐Icon) \
    X(std::string, 隐藏推荐Icon) \
    X(std::string, 显示横幅) \
    X(std::string, 隐藏横幅) \
    X(std::string, 显示推荐组件横幅) \
    X(std::string, 隐藏推荐组件横幅) \
    X(std::string, 显示横幅原生模版广告) \
    X(std::string, 隐藏横幅原生模版广告) \
    X(std::string, 显示单格子原生模版) \
    X(std::string, 隐藏单格子原生模版) \
    X(std::string, 显示原生) \
    X(std::string, 隐藏原生) \
    X(std::string, 显示单个CPB) \
    X(std::string, 隐藏单个CPB) \
    X(std::string, 显示对联) \
    X(std::string, 隐藏对联) \
    X(std::string, 显示九宫格) \
    X(std::string, 隐藏九宫格) \
    X(std::string, 显示插屏) \
    X(std::string, 显示推荐组件插屏) \
    X(std::string, 显示瀑布) \
    X(std::string, 显示瀑布按钮) \
    X(std::string, 隐藏瀑布按钮) \
    X(std::string, 显示侧拉抽屉) \
    X(std::string, 隐藏侧拉抽屉) \
    X(std::string, 显示节日活动) \
    X(std::string, 隐藏节日活动) \
    X(std::string, 显示弹窗活动) \
    X(std::string, 隐藏弹窗活动) \
    X(std::string, 显示七日红包) \
    X(std::string, 隐藏七日红包) \
    X(std::string, AVM1码) \
    X(std::vector<int32_t>, 微信合成点击完毕出现Banner, 0) \
    X(std::vector<int32_t>, QQ合成点击完毕出现Banner, 0) \
    X(std::vector<int32_t>, 红包QQ合成点击完毕出现Banner, 0) \
    X(std::vector<int32_t>, 百度合成点击完毕出现Banner, 0) \
    X(std::vector<int32_t>, 抖音合成点击完毕出现Banner, 0) \
    X(std::vector<int32_t>, 快手合成点击完毕出现Banner, 0) \
    X(std::vector<int32_t>, OPPO合成点击完毕出现Banner, 0) \
    X(std::vector<int32_t>, VIVO合成点击完毕出现Banner, 0) \
    X(std::vector<int32_t>, 华为合成点击完毕出现Banner, 0) \
    X(std::vector<int32_t>, UC合成点击完毕出现Banner, 0) \
    X(std::vector<int32_t>, Mini4399合成点击完毕出现Banner, 0) \
    X(std::vector<int32_t>, 原生合成点击完毕出现Banner, 0) \
    X(std::vector<std::string>, 微信Banner广告ID们A, "adunit-c1782e27f7ba6231", "adunit-7fb1fecf8d5a04ee", "adunit-5b892a7cea5878b4", "adunit-96b89cce308d88a4", "adunit-67beb6dce89b8304", "adunit-4ce3ceeadc5c4d64") \
    X(std::vector<std::string>, 微信视频广告ID们A, "adunit-24934d7f2f4c5bbc", "adunit-dbcc281af8f0ab4c", "adunit-9359267a464f472b", "adunit-325ae3ac0d9a687d", "adunit-e51cff1adf5ea09d", "adunit-3db4275e73b5cb3b") \
    X(std::vector<std::string>, 微信插屏广告ID们A, "adunit-8d2857213813880f", "adunit-422f9c4ac50d32c0", "adunit-decee4e5c256b3b3") \
    X(std::vector<std::string>, 微信单格子原生模版广告ID们A, "adunit-b6797189ef0f4e96") \
    X(std::optional<std::vector<std::string>>, 微信横幅原生模版广告ID们A) \
    X(std::optional<std::vector<std::string>>, 微信多格子原生模版广告ID们A) \
    X(std::optional<std::vector<std::string>>, 微信多格子定投原生模版广告ID们A) \
    X(std::optional<std::vector<std::string>>, 微信推荐IconID们A) \
    X(std::optional<std::vector<std::string>>, 微信GameBannerID们A) \
    X(std::optional<std::vector<std::string>>, 微信GamePortalID们A) \
    X(std::vector<std::string>, 微信Banner广告ID们B, "adunit-3a41a06b68221a0f", "adunit-53c1245368969d11", "adunit-b0dce2964131e649", "adunit-8d871e84542cc09b", "adunit-c43b196d24361aa2", "adunit-c62dfc5974e57e44") \
    X(std::vector<std::string>, 微信视频广告ID们B, "adunit-cbd1cff198e79699", "adunit-7c50ade3a410efac", "adunit-f3b9074a477eef3a", "adunit-2330851630c1c1ab", "adunit-6078a3e58ae3ab1e", "adunit-1c90381f6cd53aac") \
    X(std::vector<std::string>, 微信插屏广告ID们B, "adunit-d7029a337284f423", "adunit-9b54204245575aa8", "adunit-b8279bfcc8bab6c5") \
    X(std::vector<std::string>, 微信单格子原生模版广告ID们B, "adunit-36cd68cfe8188d7a") \
    X(std::optional<std::vector<std::string>>, 微信横幅原生模版广告ID们B) \
    X(std::optional<std::vector<std::string>>, 微信多格子原生模版广告ID们B) \
    X(std::optional<std::vector<std::string>>, 微信多格子定投原生模版广告ID们B) \
    X(std::optional<std::vector<std::string>>, 微信推荐IconID们B) \
    X(std::optional<std::vector<std::string>>, 微信GameBannerID们B) \
    X(std::optional<std::vector<std::string>>, 微信GamePortalID们B) \
    X(std::vector<std::string>, QQBanner广告ID们, "1f4eb4d8e4541f4bb257c0517f861bef") \
    X(std::vector<std::string>, QQ视频广告ID们, "fcc3d8ec0fb0f0d71dce407a72d5d149") \
    X(std::string, QQ盒子广告ID, "6d0865445e0d813b9bf9d6aa9c70b776") \
    X(std::optional<std::vector<std::string>>, QQ单格子积木广告ID们) \
    X(std::optional<std::vector<std::string>>, QQ多格子积木广告ID们) \
    X(std::optional<std::vector<std::string>>, QQ插屏广告ID们) \
    X(std::optional<std::vector<std::string>>, 红包QQBanner广告ID们) \
    X(std::optional<std::vector<std::string>>, 红包QQ单格子积木广告ID们) \
    X(std::optional<std::vector<std::string>>, 红包QQ多格子积木广告ID们) \
    X(std::optional<std::vector<std::string>>, 红包QQ视频广告ID们) \
    X(std::optional<std::vector<std::string>>, 红包QQ插屏广告ID们) \
    X(std::string, 红包QQ盒子广告ID) \
    X(std::vector<std::string>, 百度Banner广告ID们, "3473603", "7718854", "0293889", "6859293", "4473429", "8387662") \
    X(std::vector<std::string>, 百度视频广告ID们, "4421756", "1454222", "9265364", "7045844", "2227543", "5469440") \
    X(std::vector<std::string>, 抖音Banner广告ID们, "95q4b9toeuljq85nye", "qfdxk7sphv1mmyqayl", "w7gpkphil76wxvga0k", "8kbn5mu618f0ep4y4t", "2kttsk3g9b41h2q1es", "18039rd6flsqpp6lvp") \
    X(std::vector<std::string>, 抖音视频广告ID们, "6kjs1xwn1p5blx4zdw", "ocd2bz3uewszbhx5o0", "x7pb7ixwzcycpgb0eb", "r3jf34nhw73s7bvsjr", "2x73bkyen5zoy5qhny", "f7e9z3cwpdyn4eu86b") \
    X(std::optional<std::vector<std::string>>, 抖音插屏广告ID们) \
    X(std::string, 快手激励视频广告ID) \
    X(std::vector<std::string>, OPPOBanner广告ID们, "305551") \
    X(std::vector<std::string>, OPPO视频广告ID们, "200428") \
    X(std::vector<std::string>, OPPO原生广告ID们, "023931") \
    X(std::string, OPPO互推浮层) \
    X(std::optional<std::vector<std::string>>, OPPO开屏广告ID们) \
    X(std::optional<std::vector<std::string>>, OPPOAppBanner广告ID们) \
    X(std::optional<std::vector<std::string>>, OPPOApp视频广告ID们) \
    X(std::optional<std::vector<std::string>>, OPPOApp插屏广告ID们) \
    X(std::optional<std::vector<std::string>>, OPPOApp原生广告ID们) \
    X(std::string, OPPOApp开屏广告ID) \
    X(std::vector<std::string>, VIVOBanner广告ID们, "70cad44dc840f31cd3433e375ac0a0b1") \
    X(std::vector<std::string>, VIVO视频广告ID们, "96806a204aa93a996afffcae5d4f8618") \
    X(std::vector<std::string>, VIVO插屏广告ID们, "101c5acb2bfb55054f11d544698dedc7") \
    X(std::optional<std::vector<std::string>>, VIVO原生广告ID们) \
    X(std::string, 华为原生广告ID, "0ajzibd4k1") \
    X(std::string, 华为激励视频广告ID, "w6po6oi1ul") \
    X(std::string, 聚合Banner广告ID安卓, "5633") \
    X(std::string, 聚合Banner广告ID苹果, "0523") \
    X(std::string, 聚合视频广告ID, "6fq0inf") \
    X(std::string, 聚合插屏广告ID, "ru4avpq") \
    X(std::string, 穿山甲Banner广告ID安卓, "e1c3732a9a02d3") \
    X(std::string, 穿山甲插屏广告ID安卓, "dc46ebcd1555a5") \
    X(std::string, 穿山甲视频广告ID安卓, "c07b2bdd4486e9") \
    X(std::string, 穿山甲Banner广告ID苹果) \
    X(std::string, 穿山甲视频广告ID苹果) \
    X(std::string, 穿山甲插屏广告ID苹果) \
    X(std::string, OHaYoo激励视频广告ID安卓) \
    X(std::string, OHaYoo全屏视频广告ID安卓) \
    X(std::string, OHaYoo激励视频广告ID苹果) \
    X(std::string, OHaYoo全屏视频广告ID苹果) \
    X(std::optional<std::vector<std::string>>, 优量汇Banner广告ID们安卓) \
    X(std::optional<std::vector<std::string>>, 优量汇视频广告ID们安卓) \
    X(std::optional<std::vector<std::string>>, 优量汇插屏广告ID们安卓) \
    X(std::optional<std::vector<std::string>>, 优量汇Banner广告ID们苹果) \
    X(std::optional<std::vector<std::string>>, 优量汇视频广告ID们苹果) \
    X(std::optional<std::vector<std::string>>, 优量汇插屏广告ID们苹果) \
    X(std::optional<std::vector<std::string>>, 显示广告的openIds) \
    X(std::optional<std::vector<std::string>>, _4399Banner广告ID们) \
    X(std::optional<std::vector<std::string>>, _4399视频广告ID们) \
    X(std::optional<std::vector<std::string>>, _4399插屏广告ID们) \
    X(std::optional<std::vector<std::string>>, _4399原生广告ID们) \
    X(std::string, _4399开屏广告ID) \
    X(std::optional<std::vector<std::string>>, 小米Banner广告ID们) \
    X(std::optional<std::vector<std::string>>, 小米视频广告ID们) \
    X(std::optional<std::vector<std::string>>, 小米插屏广告ID们) \
    X(std::string, LY233视频广告ID, "948901504") \
    X(std::string, LY233Banner广告ID, "055784276") \
    X(std::string, LY233插屏广告ID, "999745159") \
    X(std::string, LY233全屏视频广告ID, "194084230") \
    X(std::string, 防屏蔽接口地址) \
    X(int32_t, 防屏蔽编号, 8888) \
    X(bool, a, true) \
    X(bool, b, false) \
    X(bool, c, false) \
    X(std::string, 开始限制显示广告的时间, "-") \
    X(bool, 对联优先显示CPA, false) \
    X(bool, 随机跳一个CPA, false) \
    X(bool, 误触关, true) \
    X(std::vector<int32_t>, 误触白名单, 12345, 123, 123, 3) \
    X(std::vector<int32_t>, 误触白名单1, 12345, 4) \
    X(std::vector<int32_t>, 误触白名单2, 0, 1, 12, 2) \
    X(bool, CPA关, true) \
    X(std::vector<int32_t>, CPA黑名单, 12345, 123, 211) \
    X(int32_t, CPA图标轮播间隔, 12) \
    X(int32_t, 瀑布流来回一次时间, 50) \
    X(bool, 离开游戏后返回弹出瀑布流, false) \
    X(int32_t, 广告加载超时时间, 10) \
    X(int32_t, 广告出错再次尝试时间, 4) \
    X(std::vector<int32_t>, 同一内容展示次数们, 4) \
    X(std::vector<int32_t>, 同一内容展示时间们, 20) \
    X(int32_t, 横幅缓存数量, 20) \
    X(std::vector<int32_t>, 同一横幅展示次数们, 5) \
    X(std::vector<int32_t>, 同一横幅展示时间们, 1000000) \
    X(bool, 失败显示CPA, false) \
    X(bool, 失败展示瀑布, false) \
    X(std::vector<int32_t>, CPA打开成功给金币, 1, 2, 4) \
    X(bool, 调整视频按钮们, true) \
    X(bool, 显示视频横幅, false) \
    X(bool, 优先显示视频横幅, false) \
    X(bool, 误触出视频横幅, false) \
    X(bool, 适配横幅宽度, true) \
    X(int32_t, OPPO横幅广告CD, 120)

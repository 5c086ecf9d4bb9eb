<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>COnlineLookup</name>
    <message>
        <source>Google Translate</source>
        <translation>谷歌翻译</translation>
    </message>
    <message>
        <source>LibreTranslate</source>
        <translation>LibreTranslate</translation>
    </message>
    <message>
        <source>Waiting for Google Translate...</source>
        <translation>正在等待谷歌翻译...</translation>
    </message>
    <message>
        <source>Waiting for LibreTranslate...</source>
        <translation>正在等待 LibreTranslate...</translation>
    </message>
    <message>
        <source>No answer from %1.</source>
        <translation>%1 没有回应。</translation>
    </message>
    <message>
        <source>No translation from %1: %2.</source>
        <translation>%1 没有翻译：%2。</translation>
    </message>
</context>
<context>
    <name>CTranslateTab</name>
    <message>
        <source>Dictionary gloss (offline)</source>
        <translation>词典逐词释义（离线）</translation>
    </message>
    <message>
        <source>No word of the text is in the installed dictionaries.</source>
        <translation>已安装的词典中没有该文本的任何单词。</translation>
    </message>
    <message>
        <source>No translation from %1: %2.</source>
        <translation>%1 没有翻译：%2。</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Automatic: Arabic into Chinese, Chinese into Arabic, any other language into Arabic</source>
        <translation>自动：阿拉伯语译成中文，中文译成阿拉伯语，其他语言译成阿拉伯语</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>阿拉伯语</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英语</translation>
    </message>
</context>
<context>
    <name>CSettingDialog</name>
    <message>
        <source>Online translation by</source>
        <translation>在线翻译引擎</translation>
    </message>
    <message>
        <source>Google Translate</source>
        <translation>谷歌翻译</translation>
    </message>
    <message>
        <source>LibreTranslate</source>
        <translation>LibreTranslate</translation>
    </message>
    <message>
        <source>Translation services</source>
        <translation>翻译服务</translation>
    </message>
    <message>
        <source>LibreTranslate API key</source>
        <translation>LibreTranslate 密钥</translation>
    </message>
    <message>
        <source>optional</source>
        <translation>可选</translation>
    </message>
</context>
<context>
    <name>QFeedbackDialog</name>
    <message>
        <source>Feedback</source>
        <translation>意见反馈</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>反馈内容</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Please input the Username!</source>
        <translation>请输入用户名！</translation>
    </message>
    <message>
        <source>Please input the feedback content!</source>
        <translation>请输入反馈内容！</translation>
    </message>
    <message>
        <source>Submit Feedback is ok,Thanks for support!</source>
        <translation>反馈已提交，感谢您的支持！</translation>
    </message>
    <message>
        <source>Submit Feedback Failed,Please Check the network!</source>
        <translation>反馈提交失败，请检查网络连接！</translation>
    </message>
</context>
<context>
    <name>QMessageTips</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>CHttpClient</name>
    <message>
        <source>no answer within %1 s</source>
        <translation>%1 秒内没有回应</translation>
    </message>
    <message>
        <source>no answer within %1 ms</source>
        <translation>%1 毫秒内没有回应</translation>
    </message>
    <message>
        <source>the service failed (%1)</source>
        <translation>服务出错（%1）</translation>
    </message>
    <message>
        <source>the service refused the request (%1)</source>
        <translation>服务拒绝了请求（%1）</translation>
    </message>
    <message>
        <source>cannot reach %1</source>
        <translation>无法连接 %1</translation>
    </message>
    <message>
        <source>the request failed (%1)</source>
        <translation>请求失败（%1）</translation>
    </message>
</context>
<context>
    <name>CTranslator</name>
    <message>
        <source>the service gave no translation</source>
        <translation>服务没有给出翻译</translation>
    </message>
    <message>
        <source>the service said: %1</source>
        <translation>服务回复：%1</translation>
    </message>
    <message>
        <source>Dictionary gloss (offline)</source>
        <translation>词典逐词释义（离线）</translation>
    </message>
</context>
<context>
    <name>CSyncData</name>
    <message>
        <source>the service gave no usable answer</source>
        <translation>服务没有给出可用的回应</translation>
    </message>
    <message>
        <source>the list here could not be read</source>
        <translation>无法读取本机的列表</translation>
    </message>
    <message>
        <source>the list here could not be saved</source>
        <translation>无法保存本机的列表</translation>
    </message>
</context>
<context>
    <name>CServerRefresh</name>
    <message>
        <source>This computer is not linked to the list on the service: nothing is synchronised.</source>
        <translation>这台电脑没有与服务上的列表关联：不会同步。</translation>
    </message>
    <message>
        <source>Your lists could not be read or saved here: nothing was synchronised.</source>
        <translation>本机无法读取或保存你的列表：没有同步。</translation>
    </message>
    <message>
        <source>The service has not answered for a while: your lists are synchronised once it does.</source>
        <translation>服务已有一段时间没有回应：回应后会同步你的列表。</translation>
    </message>
</context>
</TS>
